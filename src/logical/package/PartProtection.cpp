// The members of Part that depend on whether it is protected.

#include "logical/package/PasswordPartBinding.h"

#include <veltrix/core/crypto/IProvider.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/CompressionReader.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/datasource/DecompressionWriter.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <array>

namespace zel::logical::package {

using namespace core::crypto;
using datasource::IDataSource;

namespace {

constexpr const char* kzPath = "src/logical/Package/Part";
constexpr const char* kzSave = "zel::logical::package::Part::dataSourceForSave";
constexpr const char* kzAccess = "zel::logical::package::Part::_prepareDataSourceforAccess";
constexpr const char* kzTransform = "zel::logical::package::Part::_cryptoTransform";
constexpr const char* kzRemove = "zel::logical::package::Part::removeProtection";

constexpr Message kNullKey{"spPartKey", "zel::logical::package::Part::setKey", kzPath, 612};
constexpr Message kNameTaken{"The part cannot be protected, since another part has the name of its password part: ",
                             "zel::logical::package::Part::checkProtectable", kzPath, 628};
constexpr Message kAlreadyProtected{"Part is already protected.", "zel::logical::package::Part::configureProtection",
                                    kzPath, 641};
constexpr Message kNothingToRetrieve{"Failed to retrieve protection information",
                                     "zel::logical::package::Part::retrieveProtection", kzPath, 688};
constexpr Message kAlreadyUnprotected{"Part is already unprotected.", kzRemove, kzPath, 716};
constexpr Message kNoKeyToRemove{"_spPartKey", kzRemove, kzPath, 720};
constexpr Message kNoKeyToSave{"Crypto Key is not set. Please use setKey set crypto key.", kzSave, kzPath, 768};
constexpr Message kNoSetToSave{"pTempDataSrcSet", kzSave, kzPath, 779};
constexpr Message kNotEncrypted{"The encrypted data could not be stored: ", kzSave, kzPath, 797};
constexpr Message kNoKeyToAccess{"Crypto Key is not set. Please use Part::setKey to set crypto key.", kzAccess, kzPath,
                                 842};
constexpr Message kNoSetToAccess{"pTempDataSrcSet", kzAccess, kzPath, 855};
constexpr Message kUndecryptable{"The key is wrong or the data is damaged: ", kzAccess, kzPath, 871};
constexpr Message kNotDecrypted{"The decrypted data could not be stored: ", kzAccess, kzPath, 874};
constexpr Message kLostRelationship{"A password part lies beside this part, which has lost its relationship to it and "
                                    "cannot be read: ",
                                    "zel::logical::package::Part::_loadPasswordPart", kzPath, 1010};
constexpr Message kInUse{"Cannot change the DataSource on this Part because it is in use", kzAccess, kzPath, 880};
constexpr Message kNoReader{"pDataReader", kzTransform, kzPath, 908};
constexpr Message kNoWriter{"pDataWriter", kzTransform, kzPath, 909};
constexpr Message kNoProvider{"pProvider", kzTransform, kzPath, 910};
constexpr Message kNoCipher{"_eCipher != crypto::eNoCipher", kzTransform, kzPath, 911};
constexpr Message kNoMode{"_eCiphermode != crypto::eNoMode", kzTransform, kzPath, 912};
constexpr Message kNoKernel{"pKernel", kzTransform, kzPath, 917};
constexpr Message kInitFailed{"Crypto Init failed\n", kzTransform, kzPath, 923};
constexpr Message kUpdateFailed{"crypto update failed", kzTransform, kzPath, 934};
constexpr Message kFinalizeFailed{"finalize failed\n", kzTransform, kzPath, 942};

constexpr std::size_t knCipherBlock = 1024;

/// A target that keeps nothing, for finding out whether data decrypts.
class DiscardingSource final : public IDataSource {
public:
    std::int64_t size() const override { return 0; }

private:
    struct Writer final : IDataWriter {
        bool open() override { return true; }
        bool close() override { return true; }
        bool hasRoom() override { return true; }
        std::size_t write(const void*, std::size_t nBytes) override { return nBytes; }
    };

    std::unique_ptr<IDataReadStream> _createReader() override { return nullptr; }
    std::unique_ptr<IDataWriter> _createWriter() override { return std::make_unique<Writer>(); }
};

/// Passes decrypted bytes on and keeps the last of them. The compressed bytes of every part end with the marker of a
/// sync flush, which gives a wrong key a chance of one in 2^32 per part on top of what inflating refuses.
class MarkerCheck final : public IDataWriter {
public:
    explicit MarkerCheck(IDataWriter& target) : _target(target) {}

    bool open() override { return _target.open(); }
    bool close() override { return _target.close(); }
    bool hasRoom() override { return _target.hasRoom(); }

    std::size_t write(const void* pBuffer, std::size_t nBytes) override
    {
        _keepTail(pBuffer, nBytes);
        return _target.write(pBuffer, nBytes);
    }

    bool writeAll(const void* pBuffer, std::size_t nBytes) override
    {
        _keepTail(pBuffer, nBytes);
        return _target.writeAll(pBuffer, nBytes);
    }

    bool endsWithMarker() const { return _nSeen >= kMarker.size() && _tail == kMarker; }

private:
    static constexpr std::array<std::uint8_t, 4> kMarker{0x00, 0x00, 0xFF, 0xFF};

    void _keepTail(const void* pBuffer, std::size_t nBytes)
    {
        const auto* pBytes = static_cast<const std::uint8_t*>(pBuffer);
        for (std::size_t n = nBytes > _tail.size() ? nBytes - _tail.size() : 0; n < nBytes; ++n) {
            std::shift_left(_tail.begin(), _tail.end(), 1);
            _tail.back() = pBytes[n];
        }
        _nSeen += nBytes;
    }

    IDataWriter& _target;
    std::array<std::uint8_t, 4> _tail{};
    std::size_t _nSeen = 0;
};

/// A source that is being written may hold anything by the time it is read.
bool isEmpty(const SharedPtr<IDataSource>& spSource)
{
    return !spSource || (!spSource->isWriting() && spSource->size() == 0);
}

SharedPtr<IDataSource> workingSource(const Part& part, const Message& noSet)
{
    const SharedPtr<Root> spRoot = part.root();
    const SharedPtr<IDataSource> spSource =
        spRoot && spRoot->dataSourceSet() ? spRoot->dataSourceSet()->createDataSource() : nullptr;
    if (!spSource)
        raise<SideEffectException>(noSet);
    spSource->setUserFlag(true);
    return spSource;
}

} // namespace

SharedPtr<IDataSource> Part::dataSource()
{
    const Mutex::ScopedLock lock(_protectionMutex);
    if (_loadPasswordPart())
        _prepareDataSourceforAccess();
    return currentSource();
}

SharedPtr<IDataSource> Part::dataSourceForSave()
{
    const Mutex::ScopedLock lock(_protectionMutex);
    // Only a part with a binding is ever decrypted, so stored bytes go out again without a look at the descriptor.
    const SharedPtr<IDataSource> spOwn = currentSource();
    if (!_pPwdPart || !_bPlain)
        return spOwn;
    if (!_spPartKey)
        raise<Exception>(kNoKeyToSave, namedIn(_zName));
    if (isEmpty(spOwn))
        return spOwn;
    // Another machine's compressor may give other bytes, and merely reading a part must not break its signatures.
    return _spStored && !spOwn->isWriting() && !isModified() ? _spStored : _encrypt(spOwn);
}

std::int64_t Part::size()
{
    const Mutex::ScopedLock lock(_protectionMutex);
    if (_spPartKey && _loadPasswordPart())
        _prepareDataSourceforAccess();
    return IDataSourceOwner::size();
}

unsigned Part::compressionMode()
{
    // A save asks every part, and stored bytes go out again without a look at their descriptor.
    const Mutex::ScopedLock lock(_protectionMutex);
    if (_pPwdPart)
        _nCompressionMode = _pPwdPart->getCompressionMode();
    return _nCompressionMode;
}

void Part::compressionMode(unsigned nMode)
{
    const Mutex::ScopedLock lock(_protectionMutex);
    if (_nCompressionMode.exchange(nMode) == nMode)
        return;
    setModified();
    if (_bProtectionKnown) {
        report::information(u"Updating password part since compression mode has changed");
        _pPwdPart->setCompressionMode(nMode);
        _pPwdPart->writeEncryptionInfo();
    }
}

bool Part::isProtected()
{
    // A damaged password part leaves the part protected: only its reading fails.
    const Mutex::ScopedLock lock(_protectionMutex);
    return _pPwdPart || _passwordRelationship() || _hasStrayPasswordPart();
}

void Part::setKey(const SharedPtr<IKey>& spPartKey)
{
    if (!spPartKey)
        raise<PreconditionException>(kNullKey);
    const Mutex::ScopedLock lock(_protectionMutex);
    _spPartKey = spPartKey;
    _spStored.reset();
}

bool Part::checkKey(const IKey& key)
{
    const Mutex::ScopedLock lock(_protectionMutex);
    const SharedPtr<IDataSource> spStored = currentSource();
    if (!_loadPasswordPart() || _bPlain || isEmpty(spStored))
        return false;
    _decrypt(*spStored, makeShared<DiscardingSource>(), key);
    return true;
}

void Part::checkProtectable()
{
    if (isProtected())
        return;
    const SharedPtr<Root> spRoot = root();
    const WideString zPassword = PasswordPartBinding::PasswordName(_zName);
    if (spRoot && spRoot->part(zPassword))
        raise<IllegalStateException>(kNameTaken, zPassword);
}

void Part::configureProtection(teCipher eCipher, teCipherMode eMode, ByteView iv)
{
    const Mutex::ScopedLock lock(_protectionMutex);
    if (_loadPasswordPart())
        raise<Exception>(kAlreadyProtected);

    // Should a step fail, the binding takes its password part with it.
    auto pBinding = std::make_unique<PasswordPartBinding>(sharedFromThis());
    pBinding->setCipher(eCipher, eMode);
    pBinding->setIV(iv);
    pBinding->setCompressionMode(_nCompressionMode);
    pBinding->writeEncryptionInfo();

    _pPwdPart = std::move(pBinding);
    _bPlain = _bProtectionKnown = true;
}

Part::Protection Part::retrieveProtection()
{
    const Mutex::ScopedLock lock(_protectionMutex);
    if (!_loadPasswordPart())
        raise<Exception>(kNothingToRetrieve);
    _nCompressionMode = _pPwdPart->getCompressionMode();
    _bProtectionKnown = true;
    return {_pPwdPart->cipher(), _pPwdPart->cipherMode(), _pPwdPart->getIV()};
}

void Part::removeProtection()
{
    const Mutex::ScopedLock lock(_protectionMutex);
    if (!_loadPasswordPart())
        raise<Exception>(kAlreadyUnprotected);
    if (!_spPartKey)
        raise<PreconditionException>(kNoKeyToRemove);

    _prepareDataSourceforAccess();
    _pPwdPart.reset();
    _spStored.reset();
    _bProtectionKnown = false;

    // Any other password relationship would make the plain part look protected, and unreadable.
    for (const SharedPtr<Relationship>& spOther : relationshipList()) {
        if (spOther->type() != uri::kzPassword)
            continue;
        report::warning(_zName + u" loses another password relationship, to " + spOther->target() +
                        u", with its protection.");
        removeRelationship(spOther);
    }
}

bool Part::_loadPasswordPart()
{
    if (_pPwdPart)
        return true;
    if (_passwordRelationship())
        _pPwdPart = std::make_unique<PasswordPartBinding>(sharedFromThis());
    else if (_hasStrayPasswordPart())
        raise<IllegalStateException>(kLostRelationship, _zName);
    return _pPwdPart != nullptr;
}

bool Part::_hasStrayPasswordPart()
{
    // Only the binding makes a password part, and only removing the protection or the part takes it away.
    if (_bNoStrayPasswordPart)
        return false;
    const SharedPtr<Root> spRoot = root();
    const SharedPtr<Part> spPassword = spRoot ? spRoot->part(PasswordPartBinding::PasswordName(_zName)) : nullptr;
    if (spPassword && spPassword->contentType() == PasswordPartBinding::kzContentType)
        return true;
    _bNoStrayPasswordPart = true;
    return false;
}

void Part::_prepareDataSourceforAccess()
{
    if (_bPlain)
        return;
    if (!_spPartKey)
        raise<Exception>(kNoKeyToAccess, namedIn(_zName));

    if (const SharedPtr<IDataSource> spStored = currentSource(); !isEmpty(spStored)) {
        const SharedPtr<IDataSource> spPlain = workingSource(*this, kNoSetToAccess);
        spPlain->markSecret();
        _decrypt(*spStored, spPlain, *_spPartKey);
        if (!_setDataSource(spPlain, false))
            raise<Exception>(kInUse);
        _spStored = spStored;
    }
    _bPlain = true;
}

SharedPtr<IDataSource> Part::_encrypt(const SharedPtr<IDataSource>& spPlain) const
{
    const SharedPtr<IDataSource> spEncrypted = workingSource(*this, kNoSetToSave);
    datasource::CompressionReader reader(spPlain, _pPwdPart->getCompressionMode());
    const SharedPtr<IDataWriter> spWriter = spEncrypted->writer();
    if (!spWriter)
        raise<PreconditionException>(kNoWriter);

    _run(*_cipherKernel(*_spPartKey, IKernel::eEncrypt), reader, *spWriter);
    if (!spWriter->close())
        raise<IOException>(kNotEncrypted, _zName);
    return spEncrypted;
}

void Part::_decrypt(IDataSource& stored, const SharedPtr<IDataSource>& spTarget, const IKey& key) const
{
    const SharedPtr<IDataReadStream> spReader = stored.reader();
    if (!spReader)
        raise<PreconditionException>(kNoReader);

    datasource::DecompressionWriter writer(spTarget);
    MarkerCheck check(writer);
    const auto pKernel = _cipherKernel(key, IKernel::eDecrypt);
    try {
        _run(*pKernel, *spReader, check);
    } catch (const IOException&) {
        throw;
    } catch (const Exception&) {
        raise<Exception>(kUndecryptable, _zName);
    }
    // A few bytes of noise often inflate without an error, but hardly ever to the end of a block and a marker.
    if (!check.endsWithMarker() || !writer.isAtBlockEnd())
        raise<Exception>(kUndecryptable, _zName);
    if (!writer.close())
        raise<IOException>(kNotDecrypted, _zName);
}

std::unique_ptr<IKernel> Part::_cipherKernel(const IKey& key, IKernel::teDirection eDirection) const
{
    const SharedPtr<Root> spRoot = root();
    const SharedPtr<IProvider> spProvider = spRoot ? spRoot->cryptoProvider() : nullptr;
    if (!spProvider)
        raise<PreconditionException>(kNoProvider);
    if (_pPwdPart->cipher() == eNoCipher)
        raise<PreconditionException>(kNoCipher, namedIn(_zName));
    if (_pPwdPart->cipherMode() == eNoMode)
        raise<PreconditionException>(kNoMode, namedIn(_zName));

    auto pKernel = spProvider->createCipherKernel(_pPwdPart->cipher(), _pPwdPart->cipherMode());
    if (!pKernel)
        raise<SideEffectException>(kNoKernel, namedIn(_zName));
    if (pKernel->initialize(knCipherBlock, &key, eDirection) == IKernel::eFail)
        raise<Exception>(kInitFailed, _zName);
    return pKernel;
}

void Part::_run(IKernel& kernel, IDataReader& reader, IDataWriter& writer) const
{
    if (!kernel.consume(reader, &writer))
        raise<Exception>(kUpdateFailed, u": " + _zName);
    if (kernel.finalize(&writer) == IKernel::eFail)
        raise<Exception>(kFinalizeFailed, _zName);
}

} // namespace zel::logical::package
