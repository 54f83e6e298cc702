/*
 * Keeps the encryption settings of one part in a descriptor part beside it, and ties the two with
 * a relationship. Construction either reads an existing descriptor into the members, or makes the
 * sibling part and the relationship with no descriptor written yet. The setters change the members
 * only; `writeEncryptionInfo` turns them into XML and puts that in as the sibling's data.
 * Destruction removes the relationship and then the sibling. Both parts are held weakly, so
 * whoever uses them locks them first and must deal with their being gone.
 */
#include "logical/package/PasswordPartBinding.h"

#include "logical/package/PasswordPartXML.h"

#include <veltrix/core/crypto/Secret.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {

using namespace core::crypto;

namespace {

constexpr const char* kzPath = "src/logical/package/PasswordPartBinding";
constexpr const char* kzConstructor = "zel::logical::package::PasswordPartBinding::PasswordPartBinding";
constexpr const char* kzWrite = "zel::logical::package::PasswordPartBinding::writeEncryptionInfo";
constexpr const char* kzRead = "zel::logical::package::PasswordPartBinding::readEncryptionInfo";

constexpr Message kNoDataPart{"spDataPart", kzConstructor, kzPath, 52};
constexpr Message kDangling{"Password relation points to a part that does not exist!", kzConstructor, kzPath, 71};
constexpr Message kWrongName{"zPwdPartNameDerived == zPwdPartName", kzConstructor, kzPath, 80};
constexpr Message kPartRefused{"The password part cannot be made, since a part of its name exists or its folder "
                               "refuses it: ",
                               "zel::logical::package::PasswordPartBinding::create", kzPath, 142};
constexpr Message kRelationshipRefused{"spPasswordRel.get()",
                                       "zel::logical::package::PasswordPartBinding::createRelationship", kzPath, 168};
constexpr Message kNullIV{"pIV", "zel::logical::package::PasswordPartBinding::setIV", kzPath, 205};
constexpr Message kEmptyIV{"nIVsize != 0", "zel::logical::package::PasswordPartBinding::setIV", kzPath, 206};
constexpr Message kNoIV{"_nIVsize != 0", "zel::logical::package::PasswordPartBinding::getIV", kzPath, 236};
constexpr Message kPasswordPartGone{"spPasswordPart", kzWrite, kzPath, 284};
constexpr Message kNoSet{"pTempDataSrcSet", kzWrite, kzPath, 296};
// Raised both when no data source can be made and when the password part refuses the finished one.
constexpr Message kNoSource{"pPasswordDataSource", kzWrite, kzPath, 305};
// Stands for a missing writer and also for a close that fails.
constexpr Message kNoWriter{"pPasswordPartWriteStream.get()", kzWrite, kzPath, 309};
constexpr Message kUnreadable{
    "The Encryption XML document could not be loaded -- cannot continue processing this password binding", kzRead,
    kzPath, 358};
constexpr Message kBadIV{"Invalid key defined in password part", kzRead, kzPath, 374};
constexpr Message kBadIVSize{"Invalid key size defined in password part", kzRead, kzPath, 375};
constexpr Message kBadCipher{"Invalid Cipher Algorithm in password part", kzRead, kzPath, 376};

} // namespace

// When this throws, the destructor does not run. A relationship that dangles or leads to the wrong
// part is therefore left in the package as it was found, and the part it leads to is not removed.
PasswordPartBinding::PasswordPartBinding(const SharedPtr<Part>& spDataPart) : _wpDataPart(spDataPart)
{
    if (!spDataPart)
        raise<InvalidParameterException>(kNoDataPart);

    _spRelationship = spDataPart->_passwordRelationship();
    if (!_spRelationship) {
        // A binding made this way has neither IV nor cipher, so `setIV` and `setCipher` have to be
        // called before `writeEncryptionInfo`.
        _create(*spDataPart);
        return;
    }

    const SharedPtr<Root> spRoot = spDataPart->root();
    const WideString zTarget = _spRelationship->target();
    const SharedPtr<Part> spPasswordPart = spRoot ? spRoot->part(zTarget) : nullptr;
    if (!spPasswordPart)
        raise<PostconditionException>(kDangling, namedIn(spDataPart->name()));
    // Only the sibling is this part's own: removing the protection removes it.
    if (spPasswordPart->name() != PasswordName(spDataPart->name()))
        raise<IllegalStateException>(kWrongName, u": the password relationship of " + spDataPart->name() +
                                                     u" leads to " + zTarget + u", not to the part beside it");
    _wpPasswordPart = spPasswordPart;
    _readEncryptionInfo(*spPasswordPart);
}

PasswordPartBinding::~PasswordPartBinding()
{
    // Comes before the early return, so the IV is wiped even when the data part is already gone.
    wipe(_iv);
    const SharedPtr<Part> spDataPart = _wpDataPart.lock();
    if (!spDataPart)
        return;
    // An exception that left the destructor would end the program, so it is reported instead. If
    // the relationship cannot be removed, the password part stays too.
    try {
        spDataPart->removeRelationship(_spRelationship);
        const SharedPtr<Part> spPasswordPart = _wpPasswordPart.lock();
        const SharedPtr<Root> spRoot = spDataPart->root();
        if (spRoot && spPasswordPart && !spPasswordPart->isRemoved())
            spRoot->removePart(spPasswordPart->name());
    } catch (...) {
        report::currentException();
    }
}

void PasswordPartBinding::setIV(ByteView iv)
{
    if (iv.empty())
        raise<PreconditionException>(iv.data() ? kEmptyIV : kNullIV);
    // The old bytes are wiped before the new ones are copied, so `iv` must not be a view of what
    // `getIV` returned.
    wipe(_iv);
    _iv.assign(iv.begin(), iv.end());
}

const Bytes& PasswordPartBinding::getIV() const
{
    if (_iv.empty())
        raise<PreconditionException>(kNoIV);
    return _iv;
}

void PasswordPartBinding::setCipher(teCipher eCipher, teCipherMode eMode)
{
    _eCipher = eCipher;
    _eMode = eMode;
}

void PasswordPartBinding::writeEncryptionInfo()
{
    const SharedPtr<Part> spDataPart = _wpDataPart.lock();
    const SharedPtr<Part> spPasswordPart = _wpPasswordPart.lock();
    if (!spDataPart || !spPasswordPart)
        raise<PreconditionException>(kPasswordPartGone);
    const SharedPtr<Root> spRoot = spDataPart->root();
    if (!spRoot || !spRoot->dataSourceSet())
        raise<SideEffectException>(kNoSet);

    PasswordPartXML descriptor;
    descriptor.setCipherReference(spDataPart->name());
    descriptor.setCipher(_eCipher, _eMode);
    descriptor.setKeyName(spPasswordPart->shortName());
    // Raises if no IV has been set. Nothing has been created or replaced by then.
    descriptor.setCipherValue(_iv);
    descriptor.setCompressionLevel(_nCompressionMode);

    // Without its descriptor a part cannot be decrypted, so the new one is complete before the old one goes.
    const SharedPtr<datasource::IDataSource> spSource = spRoot->dataSourceSet()->createDataSource();
    if (!spSource)
        raise<PostconditionException>(kNoSource);
    {
        // The block releases the writer before the source is handed over. A failed close counts as
        // a failed write, since the descriptor may then be incomplete.
        const SharedPtr<IDataWriter> spWriter = spSource->writer();
        if (!spWriter)
            raise<PostconditionException>(kNoWriter);
        descriptor.write(*spWriter);
        if (!spWriter->close())
            raise<PostconditionException>(kNoWriter);
    }
    if (!spPasswordPart->_setDataSource(spSource, true))
        raise<PostconditionException>(kNoSource);
}

void PasswordPartBinding::_create(Part& dataPart)
{
    // The sibling is made in the data part's own folder from the short name: for "/docs/page" it
    // is "page.pwd" in "/docs". That gives the full name "/docs/page.pwd", which the constructor
    // insists on when it later finds the relationship.
    const SharedPtr<Folder> spFolder = dataPart.folder(true);
    const SharedPtr<Part> spPasswordPart =
        spFolder ? spFolder->createPart(PasswordName(dataPart.shortName()), kzContentType) : nullptr;
    if (!spPasswordPart)
        raise<SideEffectException>(kPartRefused, PasswordName(dataPart.name()));

    _spRelationship = dataPart.addRelationship(spPasswordPart, uri::kzPassword);
    if (!_spRelationship) {
        // Takes the new part back, so that no password part is left behind without a relationship
        // leading to it.
        spFolder->removePart(spPasswordPart);
        raise<SideEffectException>(kRelationshipRefused);
    }
    _wpPasswordPart = spPasswordPart;
}

void PasswordPartBinding::_readEncryptionInfo(Part& passwordPart)
{
    // A password part that claims to be protected must not start a chain of lookups.
    const SharedPtr<datasource::IDataSource> spSource = passwordPart.currentSource();
    // A missing source ends in the same failure as a document that cannot be parsed.
    const SharedPtr<IDataReadStream> spReader = spSource ? spSource->reader() : nullptr;
    PasswordPartXML descriptor;
    const WideString zNamed = namedIn(passwordPart.name());
    if (!spReader || !descriptor.load(*spReader))
        raise<Exception>(kUnreadable, zNamed);

    // The IV and the cipher are checked before a member is changed. No value means that the text
    // was not Base64, which is told apart from a text that decodes to no bytes.
    std::optional<Bytes> iv = descriptor.cipherValue();
    if (!iv)
        raise<PostconditionException>(kBadIV, zNamed);
    if (iv->empty())
        raise<PostconditionException>(kBadIVSize, zNamed);
    // Also the outcome when the algorithm's identifier is absent or its ending is not recognised.
    if (descriptor.cipher() == eNoCipher)
        raise<PostconditionException>(kBadCipher, zNamed);

    _iv = std::move(*iv);
    setCipher(descriptor.cipher(), descriptor.cipherMode());
    _nCompressionMode = descriptor.compressionLevel();
}

} // namespace zel::logical::package
