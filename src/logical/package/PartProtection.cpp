// The members of Part that depend on whether it is protected.

#include "logical/package/PasswordPartBinding.h"

#include <veltrix/core/crypto/IProvider.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/CompressionReader.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/datasource/DecompressionWriter.h>
#include <zel/logical/datasource/Inflater.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <array>

namespace zel::logical::package {

using namespace core::crypto;
using datasource::IDataSource;
using datasource::Inflater;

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

    struct Writer final : IDataWriter {
        bool open() override { return true; }
        bool close() override { return true; }
        bool hasRoom() override { return true; }
        std::size_t write(const void*, std::size_t nBytes) override { return nBytes; }
    };

private:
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

    static constexpr std::array<std::uint8_t, 4> kMarker{0x00, 0x00, 0xFF, 0xFF};

private:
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

/// Where decrypting may start so as to give the last bytes of a text of `nSize` bytes alone, and how many bytes of the
/// text before that start make its vector. A start of 0 decrypts the whole text, which every chained mode needs.
struct TailStart {
    std::uint64_t nStart;
    std::size_t nLead;
};

TailStart tailStart(teCipherMode eMode, std::size_t nBlock, std::uint64_t nSize)
{
    constexpr std::uint64_t knMarker = MarkerCheck::kMarker.size();
    // Padding fills at most one block, so the last two hold the marker.
    const std::uint64_t nPadded = nSize >= 2 * nBlock ? nSize - 2 * nBlock : 0;
    const std::uint64_t nAligned = nSize >= knMarker + nBlock ? (nSize - knMarker) / nBlock * nBlock : 0;
    switch (eMode) {
    case eECB:
        return {nPadded, 0};
    case eCBC:
        return {nPadded, nPadded > 0 ? nBlock : 0};
    // These feed the text back a byte or a bit at a time, so the block before a byte is its vector.
    case eCFB1:
    case eCFB8:
        return nSize >= knMarker + nBlock ? TailStart{nSize - knMarker, nBlock} : TailStart{0, 0};
    case eCFB64:
    case eCFB128:
        return {nAligned, nAligned > 0 ? nBlock : 0};
    case eCTR:
        return {nAligned, 0};
    default:
        return {0, 0};
    }
}

/// A counter block that many steps further, as CTR counts: the whole block as one big-endian number.
Bytes counterAfter(ByteView counter, std::uint64_t nSteps)
{
    Bytes result(counter.begin(), counter.end());
    unsigned nCarry = 0;
    for (std::size_t n = result.size(); n-- > 0 && (nSteps != 0 || nCarry != 0); nSteps >>= 8) {
        const unsigned nSum = result[n] + static_cast<unsigned>(nSteps & 0xFF) + nCarry;
        result[n] = static_cast<std::uint8_t>(nSum);
        nCarry = nSum >> 8;
    }
    return result;
}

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

/// The plain bytes of a protected part, decrypted and inflated from its stored ones as they are read. It tells damage
/// by the read that reaches the end at the latest, and cannot go back.
class DecryptingReader final : public IDataReadStream {
public:
    DecryptingReader(SharedPtr<IDataReadStream> spStored, std::unique_ptr<IKernel> pKernel, WideString zPart)
        : _spStored(std::move(spStored)), _pKernel(std::move(pKernel)), _zPart(std::move(zPart)), _check(_sink)
    {}

    bool open() override { return true; }
    bool close() override { return true; }
    bool hasMore() override { return !_zHeld.empty() || !_bEnded; }

    std::size_t read(void* pBuffer, std::size_t nBytes) override
    {
        auto* pOutput = static_cast<std::uint8_t*>(pBuffer);
        std::size_t nGiven = std::min(nBytes, _zHeld.size());
        std::copy_n(_zHeld.data(), nGiven, pOutput);
        _zHeld.erase(0, nGiven);
        while (nGiven < nBytes && !_bEnded) {
            if (_nTaken == _sink.bytes.size() && !_bDecrypted) {
                _decryptMore();
                continue;
            }
            const Inflater::Step step = _inflater.inflate(_sink.bytes.data() + _nTaken, _sink.bytes.size() - _nTaken,
                                                          pOutput + nGiven, nBytes - nGiven);
            if (step.eOutcome == Inflater::eDamaged)
                _fail();
            _nTaken += step.nTaken;
            nGiven += step.nGiven;
            if (step.nTaken == 0 && step.nGiven == 0)
                _atRest();
        }
        _nPosition += static_cast<std::int64_t>(nGiven);
        return nGiven;
    }

    bool readAll(void* pBuffer, std::size_t nBytes) override
    {
        // Bytes that came too few go back, to be read again.
        const std::size_t nRead = core::io::readFully(*this, pBuffer, nBytes);
        if (nRead == nBytes)
            return true;
        _zHeld.insert(0, static_cast<const char*>(pBuffer), nRead);
        _nPosition -= static_cast<std::int64_t>(nRead);
        return false;
    }

    std::int64_t seek(std::int64_t nOffset, teOrigin eOrigin) override
    {
        const bool bStays = (eOrigin == core::io::eFromCurrent && nOffset == 0) ||
                            (eOrigin == core::io::eFromStart && nOffset == _nPosition);
        return bStays ? _nPosition : -1;
    }

private:
    /// Keeps what the cipher gives until the inflater has taken it.
    struct Sink final : IDataWriter {
        bool open() override { return true; }
        bool close() override { return true; }
        bool hasRoom() override { return true; }
        std::size_t write(const void* pBuffer, std::size_t nBytes) override
        {
            const auto* pBytes = static_cast<const std::uint8_t*>(pBuffer);
            bytes.insert(bytes.end(), pBytes, pBytes + nBytes);
            return nBytes;
        }

        std::vector<std::uint8_t> bytes;
    };

    void _decryptMore()
    {
        _sink.bytes.clear();
        _nTaken = 0;
        try {
            const IKernel::teStatus eStatus = _pKernel->update(*_spStored, &_check);
            if (eStatus == IKernel::eFail ||
                (eStatus == IKernel::eDone && _pKernel->finalize(&_check) == IKernel::eFail))
                _fail();
            _bDecrypted = eStatus == IKernel::eDone;
        } catch (const IOException&) {
            throw;
        } catch (const Exception&) {
            _fail();
        }
    }

    /// The inflater wants more than there is, or has given all there is.
    void _atRest()
    {
        // Nothing may follow a final block.
        if (_nTaken < _sink.bytes.size())
            _fail();
        if (!_bDecrypted)
            return;
        // A few bytes of noise often inflate without an error, but hardly ever to the end of a block and a marker.
        if (!_check.endsWithMarker() || !_inflater.isAtBlockEnd())
            _fail();
        _bEnded = true;
    }

    [[noreturn]] void _fail() const { raise<Exception>(kUndecryptable, _zPart); }

    SharedPtr<IDataReadStream> _spStored;
    std::unique_ptr<IKernel> _pKernel;
    WideString _zPart;
    Sink _sink;
    MarkerCheck _check;
    Inflater _inflater;
    std::size_t _nTaken = 0;
    std::int64_t _nPosition = 0;
    std::string _zHeld;
    bool _bDecrypted = false;
    bool _bEnded = false;
};

} // namespace

/// What a part keeps once it is, or may become, protected. The lock is held through a whole transform, and taken before
/// any mutex of the root.
class Part::ProtectionState {
public:
    bool loadPasswordPart(Part& part) ZEL_REQUIRES(mutex);
    void prepareDataSourceForAccess(Part& part) ZEL_REQUIRES(mutex);
    SharedPtr<IDataSource> encrypt(const Part& part, const SharedPtr<IDataSource>& spPlain) const ZEL_REQUIRES(mutex);
    /// The compressed bytes that the reader gives, encrypted into a new source.
    SharedPtr<IDataSource> encryptFrom(const Part& part, IDataReader& reader) const ZEL_REQUIRES(mutex);
    void decrypt(const Part& part, IDataSource& stored, const SharedPtr<IDataSource>& spTarget, const IKey& key) const
        ZEL_REQUIRES(mutex);
    /// Throws unless the key decrypts the stored bytes to an end that holds the marker.
    void proveKey(const Part& part, IDataSource& stored, const IKey& key) const ZEL_REQUIRES(mutex);
    /// Ready to run: throws for a cipher, mode or key that cannot run.
    std::unique_ptr<IKernel> cipherKernel(const Part& part, const IKey& key, IKernel::teDirection eDirection) const
        ZEL_REQUIRES(mutex);

    Mutex mutex;
    std::unique_ptr<PasswordPartBinding> pPwdPart ZEL_GUARDED_BY(mutex);
    SharedPtr<IKey> spPartKey ZEL_GUARDED_BY(mutex);
    SharedPtr<IDataSource>
        spStored ZEL_GUARDED_BY(mutex);        ///< What the plain bytes were decrypted from, under this key.
    bool bPlain ZEL_GUARDED_BY(mutex) = false; ///< The data source holds the plain bytes, not the stored ones.
    bool bProtectionKnown ZEL_GUARDED_BY(mutex) = false;
};

Part::~Part()
{
    delete _pProtection.load(std::memory_order_acquire);
}

SharedPtr<IDataSource> Part::dataSource()
{
    ProtectionState* const pState = _protectionState(eIfProtected);
    if (!pState)
        return currentSource();
    const Mutex::ScopedLock lock(pState->mutex);
    if (pState->loadPasswordPart(*this))
        pState->prepareDataSourceForAccess(*this);
    return currentSource();
}

SharedPtr<IDataReadStream> Part::openReader(bool bOnlyOnwards)
{
    ProtectionState* const pState = bOnlyOnwards ? _protectionState(eIfProtected) : nullptr;
    if (!pState)
        return IDataSourceOwner::openReader(false);
    const Mutex::ScopedLock lock(pState->mutex);
    const bool bProtected = pState->loadPasswordPart(*this);
    const SharedPtr<IDataSource> spStored = currentSource();
    if (!bProtected || pState->bPlain || isEmpty(spStored)) {
        if (bProtected)
            pState->prepareDataSourceForAccess(*this);
        const SharedPtr<IDataSource> spSource = currentSource();
        return spSource ? spSource->reader() : nullptr;
    }
    if (!pState->spPartKey)
        raise<Exception>(kNoKeyToAccess, namedIn(_zName));
    SharedPtr<IDataReadStream> spReader = spStored->reader();
    if (!spReader)
        raise<PreconditionException>(kNoReader);
    return makeShared<DecryptingReader>(std::move(spReader),
                                        pState->cipherKernel(*this, *pState->spPartKey, IKernel::eDecrypt), _zName);
}

SharedPtr<IDataSource> Part::dataSourceForSave()
{
    ProtectionState* const pState = _protectionState(eIfMade);
    if (!pState)
        return currentSource();
    const Mutex::ScopedLock lock(pState->mutex);
    // Only a part with a binding is ever decrypted, so stored bytes go out again without a look at the descriptor.
    const SharedPtr<IDataSource> spOwn = currentSource();
    if (!pState->pPwdPart || !pState->bPlain)
        return spOwn;
    if (!pState->spPartKey)
        raise<Exception>(kNoKeyToSave, namedIn(_zName));
    if (isEmpty(spOwn))
        return spOwn;
    // Another machine's compressor may give other bytes, and merely reading a part must not break its signatures.
    return pState->spStored && !spOwn->isWriting() && !isModified() ? pState->spStored : pState->encrypt(*this, spOwn);
}

std::int64_t Part::size()
{
    if (ProtectionState* const pState = _protectionState(eIfMade)) {
        const Mutex::ScopedLock lock(pState->mutex);
        if (pState->spPartKey && pState->loadPasswordPart(*this))
            pState->prepareDataSourceForAccess(*this);
        return IDataSourceOwner::size();
    }
    return IDataSourceOwner::size();
}

unsigned Part::compressionMode()
{
    // A save asks every part, and stored bytes go out again without a look at their descriptor.
    if (ProtectionState* const pState = _protectionState(eIfMade)) {
        const Mutex::ScopedLock lock(pState->mutex);
        if (pState->pPwdPart)
            _exchangeCompressionMode(pState->pPwdPart->getCompressionMode());
        return _compressionMode();
    }
    return _compressionMode();
}

void Part::compressionMode(unsigned nMode)
{
    // Setting the mode that a part has changes nothing, and needs no state.
    ProtectionState* const pState = _protectionState(_compressionMode() == nMode ? eIfMade : eAlways);
    if (!pState)
        return;
    const Mutex::ScopedLock lock(pState->mutex);
    if (_exchangeCompressionMode(nMode) == nMode)
        return;
    setModified();
    if (pState->bProtectionKnown) {
        report::information(u"Updating password part since compression mode has changed");
        pState->pPwdPart->setCompressionMode(nMode);
        pState->pPwdPart->writeEncryptionInfo();
    }
}

bool Part::isProtected()
{
    // A damaged password part leaves the part protected: only its reading fails.
    const auto hasPasswordPart = [this] { return _passwordRelationship() || _hasStrayPasswordPart(); };
    if (ProtectionState* const pState = _protectionState(eIfMade)) {
        const Mutex::ScopedLock lock(pState->mutex);
        return pState->pPwdPart || hasPasswordPart();
    }
    return hasPasswordPart();
}

void Part::setKey(const SharedPtr<IKey>& spPartKey)
{
    if (!spPartKey)
        raise<PreconditionException>(kNullKey);
    ProtectionState& state = *_protectionState(eAlways);
    const Mutex::ScopedLock lock(state.mutex);
    state.spPartKey = spPartKey;
    state.spStored.reset();
}

bool Part::checkKey(const IKey& key)
{
    ProtectionState* const pState = _protectionState(eIfProtected);
    if (!pState)
        return false;
    const Mutex::ScopedLock lock(pState->mutex);
    const SharedPtr<IDataSource> spStored = currentSource();
    if (!pState->loadPasswordPart(*this) || pState->bPlain || isEmpty(spStored))
        return false;
    pState->proveKey(*this, *spStored, key);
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
    ProtectionState& state = *_protectionState(eAlways);
    const Mutex::ScopedLock lock(state.mutex);
    if (state.loadPasswordPart(*this))
        raise<Exception>(kAlreadyProtected);

    // Should a step fail, the binding takes its password part with it.
    auto pBinding = std::make_unique<PasswordPartBinding>(sharedFromThis());
    pBinding->setCipher(eCipher, eMode);
    pBinding->setIV(iv);
    pBinding->setCompressionMode(_compressionMode());
    pBinding->writeEncryptionInfo();

    state.pPwdPart = std::move(pBinding);
    state.bPlain = state.bProtectionKnown = true;
}

Part::Protection Part::retrieveProtection()
{
    ProtectionState* const pState = _protectionState(eIfProtected);
    if (!pState)
        raise<Exception>(kNothingToRetrieve);
    const Mutex::ScopedLock lock(pState->mutex);
    if (!pState->loadPasswordPart(*this))
        raise<Exception>(kNothingToRetrieve);
    const PasswordPartBinding& binding = *pState->pPwdPart;
    _exchangeCompressionMode(binding.getCompressionMode());
    pState->bProtectionKnown = true;
    return {binding.cipher(), binding.cipherMode(), binding.getIV()};
}

void Part::removeProtection()
{
    ProtectionState* const pState = _protectionState(eIfProtected);
    if (!pState)
        raise<Exception>(kAlreadyUnprotected);
    const Mutex::ScopedLock lock(pState->mutex);
    if (!pState->loadPasswordPart(*this))
        raise<Exception>(kAlreadyUnprotected);
    if (!pState->spPartKey)
        raise<PreconditionException>(kNoKeyToRemove);

    pState->prepareDataSourceForAccess(*this);
    pState->pPwdPart.reset();
    pState->spStored.reset();
    pState->bProtectionKnown = false;

    // Any other password relationship would make the plain part look protected, and unreadable.
    for (const SharedPtr<Relationship>& spOther : relationshipList()) {
        if (spOther->type() != uri::kzPassword)
            continue;
        report::warning(_zName + u" loses another password relationship, to " + spOther->target() +
                        u", with its protection.");
        removeRelationship(spOther);
    }
}

Part::ProtectionState* Part::_protectionState(teStateNeed eNeed)
{
    ProtectionState* pMade = _pProtection.load(std::memory_order_acquire);
    if (pMade || eNeed == eIfMade || (eNeed == eIfProtected && !_passwordRelationship() && !_hasStrayPasswordPart()))
        return pMade;

    // Threads that come at once each make one; all but the first drop theirs.
    auto pState = std::make_unique<ProtectionState>();
    if (!_pProtection.compare_exchange_strong(pMade, pState.get(), std::memory_order_acq_rel))
        return pMade;
    return pState.release();
}

bool Part::_hasStrayPasswordPart()
{
    // Only the binding makes a password part, and only removing the protection or the part takes it away.
    if (_nFlags.load(std::memory_order_acquire) & knNoStrayPasswordPart)
        return false;
    const SharedPtr<Root> spRoot = root();
    const SharedPtr<Part> spPassword = spRoot ? spRoot->_passwordPartBeside(_zName) : nullptr;
    if (spPassword && spPassword->contentType() == PasswordPartBinding::kzContentType)
        return true;
    _nFlags.fetch_or(knNoStrayPasswordPart, std::memory_order_release);
    return false;
}

bool Part::ProtectionState::loadPasswordPart(Part& part)
{
    if (pPwdPart)
        return true;
    if (part._passwordRelationship())
        pPwdPart = std::make_unique<PasswordPartBinding>(part.sharedFromThis());
    else if (part._hasStrayPasswordPart())
        raise<IllegalStateException>(kLostRelationship, part._zName);
    return pPwdPart != nullptr;
}

void Part::ProtectionState::prepareDataSourceForAccess(Part& part)
{
    if (bPlain)
        return;
    if (!spPartKey)
        raise<Exception>(kNoKeyToAccess, namedIn(part._zName));

    if (const SharedPtr<IDataSource> spCurrent = part.currentSource(); !isEmpty(spCurrent)) {
        const SharedPtr<IDataSource> spPlain = workingSource(part, kNoSetToAccess);
        spPlain->markSecret();
        decrypt(part, *spCurrent, spPlain, *spPartKey);
        // Readers that decrypt as they read go on reading the stored bytes.
        if (!part._supersedeDataSource(spPlain))
            raise<Exception>(kInUse);
        spStored = spCurrent;
    }
    bPlain = true;
}

SharedPtr<IDataSource> Part::ProtectionState::encrypt(const Part& part, const SharedPtr<IDataSource>& spPlain) const
{
    // Deflate data that the source holds already is encrypted as it lies, once inflating it on the side has proved it.
    // Data that fails is compressed anew, which tells what is wrong with it as a read does.
    const unsigned nMode = pPwdPart->getCompressionMode();
    if (const std::unique_ptr<datasource::StoredDeflate> pStored = spPlain->storedDeflate(nMode)) {
        SharedPtr<IDataSource> spEncrypted = encryptFrom(part, *pStored);
        if (pStored->isSound())
            return spEncrypted;
    }
    datasource::CompressionReader reader(spPlain, nMode);
    return encryptFrom(part, reader);
}

SharedPtr<IDataSource> Part::ProtectionState::encryptFrom(const Part& part, IDataReader& reader) const
{
    const SharedPtr<IDataSource> spEncrypted = workingSource(part, kNoSetToSave);
    const SharedPtr<IDataWriter> spWriter = spEncrypted->writer();
    if (!spWriter)
        raise<PreconditionException>(kNoWriter);

    part._run(*cipherKernel(part, *spPartKey, IKernel::eEncrypt), reader, *spWriter);
    if (!spWriter->close())
        raise<IOException>(kNotEncrypted, part._zName);
    return spEncrypted;
}

void Part::ProtectionState::decrypt(const Part& part, IDataSource& stored, const SharedPtr<IDataSource>& spTarget,
                                    const IKey& key) const
{
    const SharedPtr<IDataReadStream> spReader = stored.reader();
    if (!spReader)
        raise<PreconditionException>(kNoReader);

    datasource::DecompressionWriter writer(spTarget);
    MarkerCheck check(writer);
    const auto pKernel = cipherKernel(part, key, IKernel::eDecrypt);
    try {
        part._run(*pKernel, *spReader, check);
    } catch (const IOException&) {
        throw;
    } catch (const Exception&) {
        raise<Exception>(kUndecryptable, part._zName);
    }
    // A few bytes of noise often inflate without an error, but hardly ever to the end of a block and a marker.
    if (!check.endsWithMarker() || !writer.isAtBlockEnd())
        raise<Exception>(kUndecryptable, part._zName);
    if (!writer.close())
        raise<IOException>(kNotDecrypted, part._zName);
}

void Part::ProtectionState::proveKey(const Part& part, IDataSource& stored, const IKey& key) const
{
    const auto* pCipherKey = dynamic_cast<const ICipherKey*>(&key);
    const std::int64_t nSize = stored.size();
    const TailStart tail = pCipherKey && nSize > 0
                               ? tailStart(pPwdPart->cipherMode(), BlockLength(pPwdPart->cipher()), nSize)
                               : TailStart{0, 0};
    const SharedPtr<IDataReadStream> spReader = stored.reader();
    if (!spReader)
        raise<PreconditionException>(kNoReader);

    // A mode that chains through the whole text is decrypted whole, but nothing needs to be inflated for the proof.
    DiscardingSource::Writer discarded;
    MarkerCheck check(discarded);
    const IKey* pTailKey = &key;
    SharedPtr<ICipherKey> spTailKey;
    std::string zTail;
    if (tail.nStart > 0) {
        zTail.resize(static_cast<std::size_t>(nSize - tail.nStart) + tail.nLead);
        const auto nFrom = static_cast<std::int64_t>(tail.nStart - tail.nLead);
        if (spReader->seek(nFrom, core::io::eFromStart) != nFrom || !spReader->readAll(zTail.data(), zTail.size()))
            raise<Exception>(kUndecryptable, part._zName);
        const ByteView lead = asBytes(zTail).first(tail.nLead);
        const Bytes iv = pPwdPart->cipherMode() == eCTR
                             ? counterAfter(pPwdPart->getIV(), tail.nStart / BlockLength(pPwdPart->cipher()))
                             : Bytes(lead.begin(), lead.end());
        if (pPwdPart->cipherMode() != eECB) {
            spTailKey = pCipherKey->withIV(iv);
            pTailKey = spTailKey.get();
        }
        if (!pTailKey)
            raise<Exception>(kUndecryptable, part._zName);
        zTail.erase(0, tail.nLead);
    }
    core::io::FixedBufferDataReadStream tailReader(zTail);
    IDataReader& text = tail.nStart > 0 ? static_cast<IDataReader&>(tailReader) : *spReader;
    try {
        part._run(*cipherKernel(part, *pTailKey, IKernel::eDecrypt), text, check);
    } catch (const IOException&) {
        throw;
    } catch (const Exception&) {
        raise<Exception>(kUndecryptable, part._zName);
    }
    if (!check.endsWithMarker())
        raise<Exception>(kUndecryptable, part._zName);
}

std::unique_ptr<IKernel> Part::ProtectionState::cipherKernel(const Part& part, const IKey& key,
                                                             IKernel::teDirection eDirection) const
{
    const SharedPtr<Root> spRoot = part.root();
    const SharedPtr<IProvider> spProvider = spRoot ? spRoot->cryptoProvider() : nullptr;
    if (!spProvider)
        raise<PreconditionException>(kNoProvider);
    if (pPwdPart->cipher() == eNoCipher)
        raise<PreconditionException>(kNoCipher, namedIn(part._zName));
    if (pPwdPart->cipherMode() == eNoMode)
        raise<PreconditionException>(kNoMode, namedIn(part._zName));

    auto pKernel = spProvider->createCipherKernel(pPwdPart->cipher(), pPwdPart->cipherMode());
    if (!pKernel)
        raise<SideEffectException>(kNoKernel, namedIn(part._zName));
    if (pKernel->initialize(knCipherBlock, &key, eDirection) == IKernel::eFail)
        raise<Exception>(kInitFailed, part._zName);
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
