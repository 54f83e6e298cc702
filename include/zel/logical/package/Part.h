#pragma once

#include <veltrix/core/thread/SpinLock.h>
#include <zel/logical/datasource/CompressionMode.h>
#include <zel/logical/datasource/IDataSourceOwner.h>
#include <zel/logical/package/Bridge.h>
#include <zel/logical/package/RelationshipSource.h>

#include <atomic>
#include <cstdint>

namespace zel::logical::package {

/// One named stream of bytes in a package, with its content type and its relationships. The root makes parts; a new one
/// has no data source until its maker installs one. Safe on any thread.
class ZEL_API Part : public Bridge<bridge::IPart>, public datasource::IDataSourceOwner, public RelationshipSource {
public:
    Part(WideString zName, WideString zContentType, const SharedPtr<Root>& spRoot);
    ~Part() override;

    /// The bytes to read; empty when the part has none.
    SharedPtr<datasource::IDataSource> dataSource() override;

    /// The bytes that a back end stores.
    SharedPtr<datasource::IDataSource> dataSourceForSave() override;

    void setModified() override;

    SharedPtr<Root> root() const override;

    /// Absolute, such as /a/b/part.xml.
    WideString name() const override;

    const WideString& shortName() const { return _zShortName; }
    const WideString& contentType() const { return _zContentType; }

    /// The folder that has registered the part; with `bCreate`, the root finds or makes it when none has.
    /// Empty for a removed part.
    SharedPtr<Folder> folder(bool bCreate);
    void setFolder(const SharedPtr<Folder>& spFolder);
    void clearFolder();

    /// How hard the part is deflated when it is saved: a `teCompressionMode`, `eFastest` unless set.
    unsigned compressionMode();
    void compressionMode(unsigned nMode);

    /// Whether the part is new, or was given another folder since it was loaded.
    bool isChanged() const { return _bChanged; }

    /// Whether its bytes or its compression mode changed.
    bool isModified() const { return _bModified; }

    /// Whether it was taken out of its package. The object stays safe to use.
    bool isRemoved() const { return _bRemoved; }

    /// Call before replacing the content: a read-only source gives way to a writable one, which starts empty.
    /// False, with nothing changed, when the part has no source or its source is in use.
    bool prepareForWrite() override;

    /// Call before editing in place: afterwards the source is an `IReadWriteAccess` that holds the same bytes.
    /// False, with nothing changed, as for `prepareForWrite` and when the root's working set is not file-backed.
    bool prepareForReadWrite() override;

    /// Replaces the thumbnail relationship; an empty pointer removes it.
    void thumbnail(const SharedPtr<Part>& spThumbnail);

    SharedPtr<Relationship> _passwordRelationship();

    SharedPtr<Part> sharedFromThis();

private:
    friend class Root;

    /// The locks in `_nFlags`.
    static constexpr std::uint64_t knSourceSwitchLock = 16;

    SharedPtr<Root> _keeper() const override;
    void _markUnchanged();
    void _markRemoved();
    bool _switchToWorkingSource(const SharedPtr<datasource::IDataSource>& spCurrent, bool bInPlace);

    const WeakPtr<Root> _wpRoot;
    const WideString _zName;
    const WideString _zShortName;
    const WideString _zContentType;

    Mutex _folderMutex;
    WeakPtr<Folder> _wpFolder;

    core::thread::FlagWord _nFlags = 0;
    std::atomic<unsigned> _nCompressionMode = datasource::eFastest;
    std::atomic<bool> _bModified = false;
    std::atomic<bool> _bChanged = true;
    std::atomic<bool> _bRemoved = false;
};

using PartEnumeration = IEnumeration<SharedPtr<Part>>;

} // namespace zel::logical::package
