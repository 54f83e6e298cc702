#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/infrastructure/BoundaryEnumeration.h"

#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/design/infrastructure/PackageDriver.h>

namespace zel::infrastructure {

/// What a plain folder, a segment or a component holds, loaded and ready to be searched or added to.
class FolderContents {
public:
    /// Throws `IllegalStateException` when the folder is gone.
    explicit FolderContents(AbstractBoundary& folder);

    AbstractBoundary& folder() const { return _folder; }
    const SharedPtr<logical::package::Folder>& logicalFolder() const { return _spLogicalFolder; }

    /// The path that a child of this name has, which is also its key.
    WideString pathOf(const WideString& zName) const { return _zPrefix + zName; }

    /// A new boundary of the child, the caller's; null when there is none of that class.
    template <class BoundaryClass>
    BoundaryClass* find(teTable eTable, const WideString& zName) const
    {
        return newBoundary<BoundaryClass>(_folder.package(), _findNode(eTable, zName));
    }

    /// The children that the filter selects, in the order of their names.
    NodeList assets(const RelationshipDescriptor& filter) const;
    NodeList folders() const;

private:
    SharedPtr<Node::Handle> _findNode(teTable eTable, const WideString& zName) const;

    AbstractBoundary& _folder;
    SharedPtr<logical::package::Folder> _spLogicalFolder;
    WideString _zPrefix;
};

/// Brings in the stored child of that name in a component's folder alone, as its URI would, while the component's
/// contents are not loaded: a stored resource or segment that names the component as its owner. Null for any other,
/// which only loading the contents can tell.
SharedPtr<Node::Handle> findStoredChild(AbstractBoundary& folder, const WideString& zName);

/// Brings the stored resources and segments of a component or segment into the network, once. One that
/// cannot be brought in is reported and left out. Throws `SideEffectException` with `noFolder` when
/// the owner's assets folder cannot be had.
void loadContents(PackageDriver& driver, FolderAsset& owner, const Message& noFolder);

} // namespace zel::infrastructure
