#pragma once

#include <zel/design/services/ServiceTypes.h>

#include <cstdint>

namespace zel {

/// Creates, finds, moves and destroys resources and folders. Every object it answers is new and the caller's to delete;
/// a finder answers null when nothing matches.
///
/// Creating throws `IllegalStateException` when anything in the folder has the name, ignoring ASCII case, and
/// `InvalidParameterException` for a name that no part can have.
///
/// A move re-creates the element in the destination, which may lie in another package, with its bytes, metadata,
/// thumbnail and relationships but a new GUID, and then destroys the source; find it again through the destination.
/// Relationships that would join two packages are dropped. A move that fails leaves both places as they were.
class ZEL_API IDesignResourceService {
public:
    virtual ~IDesignResourceService() = default;

    /// The expected size, -1 when unknown, decides whether the bytes are kept in memory or in a temporary file.
    ZEL_NODISCARD virtual IDesignResource* createResource(IDesignFolder* pIFolder, const WideString& zName,
                                                          const WideString& zType, std::int64_t nSize) = 0;

    /// Removes the resource, its metadata and every relationship to it. The object stays the caller's.
    virtual void destroyResource(IDesignResource* pIResource) = 0;
    virtual void destroyResource(IDesignFolder* pIFolder, const WideString& zName) = 0;

    virtual void moveResource(IDesignFolder* pIDestination, IDesignResource* pIResource) = 0;

    /// In the order of their names.
    ZEL_NODISCARD virtual IDesignResourceEnumeration* enumerateResources(IDesignFolder* pIFolder) = 0;

    ZEL_NODISCARD virtual IDesignResource* findResource(IDesignFolder* pIFolder, const WideString& zName) = 0;
    ZEL_NODISCARD virtual IDesignResource* findResourceByGUID(IDesignPackage* pIPackage, const core::ZELUUID& guid) = 0;
    ZEL_NODISCARD virtual IDesignResourceEnumeration* enumerateResourcesByType(IDesignFolder* pIFolder,
                                                                               const WideString& zType) = 0;

    /// A folder is stored only through what it holds, so an empty one does not survive a save.
    ZEL_NODISCARD virtual IDesignFolder* createFolder(IDesignFolder* pIFolder, const WideString& zName) = 0;

    /// Removes a folder, segment or component with all it holds. The object stays the caller's.
    virtual void destroyFolder(IDesignFolder* pIFolder) = 0;
    virtual void destroyFolder(IDesignFolder* pIFolder, const WideString& zName) = 0;

    /// Moves a folder or segment. Throws `InvalidParameterException` for a destination in or below it.
    virtual void moveFolder(IDesignFolder* pIDestination, IDesignFolder* pIFolder) = 0;

    /// Plain folders only, in the order of their names.
    ZEL_NODISCARD virtual IDesignFolderEnumeration* enumerateFolders(IDesignFolder* pIFolder) = 0;

    ZEL_NODISCARD virtual IDesignFolder* findFolder(IDesignFolder* pIFolder, const WideString& zName) = 0;
};

} // namespace zel
