#pragma once

#include "zip/CoreProperties.h"
#include "zip/StoredPackage.h"

#include <veltrix/core/FlatMap.h>
#include <veltrix/core/thread/Mutex.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace zel::client {

namespace bridge = logical::package::bridge;
namespace datasource = logical::datasource;

/// The back end of one `ZipRoot`, and the factory of its bridges. It answers from the file as that was when it was
/// opened, less the parts removed since; saving changes nothing about that. Safe on any thread once it is opened.
class ZipPackage final : public bridge::IPackage, public bridge::IBridgeFactory {
public:
    explicit ZipPackage(SharedPtr<FileAccess> spAccess) : _spAccess(std::move(spAccess)) {}

    /// A new set for the data sources of the stored parts.
    std::unique_ptr<datasource::DataSourceSet> makePackageSet() const;

    void openFile(const std::string& zPath, bool bForWriting);
    void save(const std::string& zPath);
    std::string path() const;

    bool setCoreProperty(const char16_t* zName, const char16_t* zValue) override;
    bool partExists(const WideString& zName) override;
    unsigned compressionMode(const WideString& zName) override;
    bool hasRelationships(const WideString& zSourceName) override;
    WideString contentType(const WideString& zName) override;
    void enumerateParts(PartCallback pCallback, void* pContext) override;
    void loadCoreProperties(bool bCreate) override;
    void removePart(const WideString& zName) override;
    bool isOpenForWriting() override;
    bool reOpenForWriting() override;
    bool reOpenForReading() override;
    SharedPtr<datasource::IDataSource> dataSource(const WideString& zName) override;
    WideString corePropertiesName() override;
    WideString corePropertiesContentType() override;
    SharedPtr<datasource::IDataSource> corePropertiesDataSource() override;
    bool mayHaveRelationship(const WideString& zSourceName, const WideString& zType) override;
    bool mayHoldPartsOfType(const WideString& zContentType) override;

    /// The parts that the root has made and not removed, in the order it made them. A stored part that is not among
    /// them is as it is stored, unless its relationships have a container.
    std::vector<SharedPtr<logical::package::Part>> madeParts() const;
    bool hasContainer(const StoredPackage::Part& part) const;
    bool wasRemoved(const StoredPackage::Part& part) const { return _wasRemoved(part); }

private:
    using Root = logical::package::Root;

    IPackage* createPackage(const SharedPtr<Root>& spRoot, datasource::DataSourceSet*) override;
    bridge::IRelationshipContainer*
    createContainerBridge(const SharedPtr<logical::package::RelationshipContainer>& spContainer) override;

    // ZIP keeps nothing with a folder or a part, and a new relationship gets its bridge when it is first saved.
    bridge::IFolder* createFolderBridge(const SharedPtr<logical::package::Folder>&) override { return nullptr; }
    bridge::IPart* createPartBridge(const SharedPtr<logical::package::Part>& spPart) override;
    bridge::IRelationship* createRelationshipBridge(logical::package::Relationship&) override { return nullptr; }

    const StoredPackage::Part* _find(const WideString& zName) const;
    bool _wasRemoved(const StoredPackage::Part& part) const;
    std::optional<std::size_t> _relationshipsEntry(const WideString& zSourceName) const;

    const SharedPtr<FileAccess> _spAccess;
    Root* _pRoot = nullptr;
    std::optional<CoreProperties> _coreProperties;
    SharedPtr<const StoredPackage> _spStored;
    std::atomic<bool> _bForWriting = true;

    /// Held through a whole save, and taken before every lock of the root.
    Mutex _saveMutex ZEL_ACQUIRED_BEFORE(_mutex);

    /// Taken after every lock of the root.
    mutable Mutex _mutex;
    core::FlatSet<const StoredPackage::Part*> _removed ZEL_GUARDED_BY(_mutex);
    mutable std::vector<WeakPtr<logical::package::Part>> _madeParts ZEL_GUARDED_BY(_mutex);
    core::FlatSet<const StoredPackage::Part*> _containedParts ZEL_GUARDED_BY(_mutex);
    std::string _zPath ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::client
