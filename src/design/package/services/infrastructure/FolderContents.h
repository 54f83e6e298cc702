#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/infrastructure/BoundaryEnumeration.h"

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

} // namespace zel::infrastructure
