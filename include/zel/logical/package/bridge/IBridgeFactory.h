#pragma once

#include <zel/logical/package/Bridge.h>
#include <zel/logical/package/bridge/IPackage.h>

namespace zel::logical::package::bridge {

/// Makes a storage back end and its counterparts of the logical objects. Each bridge belongs to the object it was made
/// for and so must not hold it strongly; null attaches none. Called on any thread, with locks of the root held.
class ZEL_API IBridgeFactory {
public:
    virtual ~IBridgeFactory() = default;

    /// The back end stays the client's and must live as long as the root is used.
    ZEL_NODISCARD virtual IPackage* createPackage(const SharedPtr<Root>& spRoot,
                                                  datasource::DataSourceSet* pPackageSet) = 0;
    ZEL_NODISCARD virtual IFolder* createFolderBridge(const SharedPtr<Folder>& spFolder) = 0;
    ZEL_NODISCARD virtual IPart* createPartBridge(const SharedPtr<Part>& spPart) = 0;
    ZEL_NODISCARD virtual IRelationshipContainer*
    createContainerBridge(const SharedPtr<RelationshipContainer>& spContainer) = 0;
    ZEL_NODISCARD virtual IRelationship* createRelationshipBridge(Relationship& relationship) = 0;
};

} // namespace zel::logical::package::bridge
