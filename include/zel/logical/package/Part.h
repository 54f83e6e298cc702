#pragma once

#include <veltrix/core/crypto/IKernel.h>
#include <veltrix/core/thread/Mutex.h>
#include <veltrix/core/thread/SpinLock.h>
#include <zel/logical/datasource/CompressionMode.h>
#include <zel/logical/datasource/IDataSourceOwner.h>
#include <zel/logical/package/Bridge.h>
#include <zel/logical/package/RelationshipSource.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace zel::logical::package {

class PasswordPartBinding;

/// One named stream of bytes in a package, with its content type and its relationships. The root makes parts; a new one
/// has no data source until its maker installs one. Safe on any thread.
///
/// A protected part is stored compressed and then encrypted, beside a password part that says how. It needs its key,
/// and a crypto provider on the root, to be read or written; without them it is saved exactly as it was loaded.
class ZEL_API Part : public Bridge<bridge::IPart>, public datasource::IDataSourceOwner, public RelationshipSource {
public:
    /// How a part is encrypted. The vector is also the seed from which the part's key is derived.
    struct Protection {
        core::crypto::teCipher eCipher;
        core::crypto::teCipherMode eMode;
        core::crypto::Bytes iv;
    };

    Part(WideString zName, WideString zContentType, const SharedPtr<Root>& spRoot);
    ~Part() override;

    /// The bytes to read; empty when the part has none. A protected part is decrypted at the first call, which throws,
    /// changing nothing, when the key is missing or wrong.
    SharedPtr<datasource::IDataSource> dataSource() override;

    /// The bytes that a back end stores. A protected part that was written to is encrypted anew on every call.
    SharedPtr<datasource::IDataSource> dataSourceForSave() override;

    /// A protected part that still holds its stored bytes is decrypted and inflated as such a reader reads, which
    /// throws as `dataSource` does, and tells damage at the latest by the read that reaches the end.
    SharedPtr<IDataReadStream> openReader(bool bOnlyOnwards) override;

    /// The source that the part holds as it stands, empty when there is none. It is never decrypted: a protected part
    /// holds its stored bytes until they are first decrypted, as `dataSource` does, and the plain ones from then on.
    /// Safe on any thread; it takes no lock of the protection, so it never waits for a transform.
    SharedPtr<datasource::IDataSource> currentSource() { return IDataSourceOwner::dataSource(); }

    void setModified() override;

    /// Of the bytes to read; for a protected part that lacks its key, of the stored ones.
    std::int64_t size() override;

    SharedPtr<Root> root() const override;

    /// Absolute, such as /a/b/part.xml.
    const WideString& name() const override;

    /// What follows the last "/" of the name.
    WideString shortName() const;
    const WideString& contentType() const { return _zContentType; }

    /// The folder that has registered the part; with `bCreate`, the root finds or makes it when none has.
    /// Empty for a removed part.
    SharedPtr<Folder> folder(bool bCreate);
    void setFolder(const SharedPtr<Folder>& spFolder);
    void clearFolder();

    /// How hard the part is deflated when it is saved: a `teCompressionMode`, `eFastest` unless set. Until a protected
    /// part's password part is read, the mode that its stored bytes were saved with.
    unsigned compressionMode();
    void compressionMode(unsigned nMode);

    /// Whether the part is new, or was given another folder since it was loaded.
    bool isChanged() const { return _hasFlag(knChanged); }

    /// Whether its bytes or its compression mode changed.
    bool isModified() const { return _hasFlag(knModified); }

    /// Whether it was taken out of its package. The object stays safe to use.
    bool isRemoved() const override { return _hasFlag(knRemoved); }

    /// Call before replacing the content: a read-only source gives way to a writable one, which starts empty.
    /// False, with nothing changed, when the part has no source or its source is in use.
    bool prepareForWrite();

    /// `prepareForWrite` and the source's `writer` as one step, so that no reader and no save finds the part empty.
    SharedPtr<IDataWriter> openWriter() override;

    /// Call before editing in place: afterwards the source is an `IReadWriteAccess` that holds the same bytes.
    /// False, with nothing changed, as for `prepareForWrite` and when the root's working set is not file-backed.
    bool prepareForReadWrite() override;

    /// Replaces the content by what `write` gives an open writer. Unless it answers true and every byte is stored, and
    /// when the part is in use, the old content stays.
    bool replaceData(const std::function<bool(IDataWriter&)>& write);

    /// Replaces the thumbnail relationship; an empty pointer removes it.
    void thumbnail(const SharedPtr<Part>& spThumbnail);

    /// @name Protection
    /// Each of these but `isProtected` and `setKey` throws when the password part is missing or damaged, naming what
    /// is damaged. Such a part never reads as its stored bytes, and is saved as it was loaded.
    /// @{

    /// Whether the part has a password relationship, or has lost the one to the password part beside it.
    bool isProtected();
    void setKey(const SharedPtr<core::crypto::IKey>& spPartKey);

    /// Throws unless the key decrypts the stored bytes, and changes nothing. False when the part is empty or decrypted,
    /// and so takes any key.
    bool checkKey(const core::crypto::IKey& key);

    /// Throws, naming the password part, unless the part is protected or its password part can be made: another part
    /// may have taken that name.
    void checkProtectable();

    /// Protects an unprotected part. The key must be set before the next save.
    void configureProtection(core::crypto::teCipher eCipher, core::crypto::teCipherMode eMode,
                             core::crypto::ByteView iv);
    Protection retrieveProtection();

    /// Decrypts the part and removes its password part.
    void removeProtection();
    /// @}

    SharedPtr<Relationship> _passwordRelationship();

    SharedPtr<Part> sharedFromThis();

private:
    friend class Root;

    /// The protection's own lock and what it guards, which an unprotected part never needs.
    class ProtectionState;

    /// The bits of `_nFlags`: the part's states, its locks, and above them its compression mode.
    static constexpr std::uint64_t knModified = 1;
    static constexpr std::uint64_t knChanged = 2;
    static constexpr std::uint64_t knRemoved = 4;
    /// The bit of `_sourceSwitchLock`.
    static constexpr std::uint64_t knSourceSwitchLock = 16;
    /// The bit of `_folderLock`.
    static constexpr std::uint64_t knFolderLock = 32;
    /// Not a lock: no password part was found beside the part without a relationship to it.
    static constexpr std::uint64_t knNoStrayPasswordPart = 64;
    static constexpr unsigned knCompressionModeShift = 32;

    bool _hasFlag(std::uint64_t nFlag) const { return (_nFlags.load() & nFlag) != 0; }
    void _setFlag(std::uint64_t nFlag, bool bSet);
    unsigned _compressionMode() const { return static_cast<unsigned>(_nFlags.load() >> knCompressionModeShift); }
    /// Answers the mode that it replaces.
    unsigned _exchangeCompressionMode(unsigned nMode);

    SharedPtr<Root> _keeper() const override;
    void _markUnchanged();
    void _markRemoved();

    /// Installs a new working source, unless the current one is in use or `prepare`, which gets the new one and the
    /// current one's exclusive key, answers false.
    template <class Prepare>
    bool _switchToWorkingSource(datasource::IDataSource& current, Prepare prepare) ZEL_REQUIRES(_sourceSwitchLock);

    /// When `_protectionState` makes the state that it answers: never, for a part that is protected, or always. Null
    /// when there is none.
    enum teStateNeed { eIfMade, eIfProtected, eAlways };
    ProtectionState* _protectionState(teStateNeed eNeed);
    bool _hasStrayPasswordPart();
    void _run(core::crypto::IKernel& kernel, IDataReader& reader, IDataWriter& writer) const;

    const WeakPtr<Root> _wpRoot;
    const WideString _zName;
    const WideString _zContentType;

    WeakPtr<Folder> _wpFolder ZEL_GUARDED_BY(_folderLock);

    /// Made for a part that is protected or given a key, a protection or another compression mode; kept until the part
    /// goes.
    std::atomic<ProtectionState*> _pProtection = nullptr;

    core::thread::FlagWord _nFlags = knChanged | std::uint64_t{datasource::eFastest} << knCompressionModeShift;
    /// Guards `_wpFolder`; nothing is released while it is held, as a folder's end may call back.
    [[no_unique_address]] core::thread::LockBit<knFolderLock> _folderLock;
    /// Held while the part's data source is read to be replaced and replaced: a switch to a working source, or new
    /// data, so that two writers never make two working sources from one stored one.
    [[no_unique_address]] core::thread::LockBit<knSourceSwitchLock> _sourceSwitchLock;
};

using PartEnumeration = IEnumeration<SharedPtr<Part>>;

} // namespace zel::logical::package
