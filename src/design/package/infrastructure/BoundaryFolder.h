/*
 * Lets clients hold a plain folder as an `IDesignFolder`; `newBoundary` tests a node against the
 * `Element` alias, and `enumerateBoundaries` hands out the `Interface` one.
 */
#pragma once

#include "design/package/infrastructure/Boundary.h"
#include "design/package/infrastructure/FolderFace.h"

#include <zel/design/IDesignFolder.h>
#include <zel/design/infrastructure/Folder.h>

namespace zel::infrastructure {

using BoundaryFolderBase = FolderFace<Boundary<IDesignFolder, Folder>>;

extern template class FolderFace<Boundary<IDesignFolder, Folder>>;

/// The object that a client holds for a plain folder.
class ZEL_API BoundaryFolder final : public BoundaryFolderBase {
public:
    using Interface = IDesignFolder;
    using Element = Folder;
    using BoundaryFolderBase::BoundaryFolderBase;

    // The constructor checks the element again, and both objects then stand for the same folder.
    AbstractBoundary* replicate() const override { return new BoundaryFolder(package(), handle(), broker()); }
};

} // namespace zel::infrastructure
