#pragma once

#include <zel/design/Interfaces.h>

#include <cstdint>

namespace zel {

/// Holds resources, folders and segments under names that differ by more than ASCII case. Components and segments are
/// folders too. Stored contents are read at first touch. A plain folder with no resource or segment below it is not
/// saved. Ownership, lifetime and threads are those of `IDesignAsset`.
///
/// Creating throws `IllegalStateException` when the name is taken, `InvalidParameterException` for a name that no part
/// can have (empty, "." or "..", or holding "/" or U+0000), and `ThreadException` while another thread creates or
/// destroys something of that name, or destroys or moves the folder. Finding answers null, and destroying does nothing,
/// when there is no such name.
class ZEL_API IDesignFolder {
public:
    static constexpr std::int64_t knUnknownSize = -1;

    virtual ~IDesignFolder() = default;

    virtual WideString name() const = 0;

    /// `zType` is a content type. A resource expected to stay within the package's `resourceMemoryThreshold` is kept in
    /// memory until it is saved, any other in a temporary file.
    ZEL_NODISCARD virtual IDesignResource* createResource(const WideString& zName, const WideString& zType,
                                                          std::int64_t nExpectedSize = knUnknownSize) = 0;
    virtual void destroyResource(const WideString& zName) = 0;
    /// In the order of their names.
    ZEL_NODISCARD virtual IDesignResourceEnumeration* enumerateResources() = 0;
    ZEL_NODISCARD virtual IDesignResource* findResource(const WideString& zName) = 0;
    ZEL_NODISCARD virtual IDesignResourceEnumeration* enumerateResourcesByType(const WideString& zType) = 0;

    ZEL_NODISCARD virtual IDesignFolder* createFolder(const WideString& zName) = 0;
    /// Destroys a plain folder with all that it holds.
    virtual void destroyFolder(const WideString& zName) = 0;
    /// Moves this folder and all that it holds into a folder of any package; find it there afterwards. Other threads
    /// can see the copies before they are complete.
    virtual void move(IDesignFolder* pIDestination) = 0;
    /// Plain folders only, not segments.
    ZEL_NODISCARD virtual IDesignFolderEnumeration* enumerateFolders() = 0;
    ZEL_NODISCARD virtual IDesignFolder* findFolder(const WideString& zName) = 0;

    ZEL_NODISCARD virtual IDesignSegment* createSegment(const WideString& zName) = 0;
    /// In the order of their names.
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* enumerateSegments() = 0;
    ZEL_NODISCARD virtual IDesignSegment* findSegment(const WideString& zName) = 0;

protected:
    IDesignFolder() = default;
};

} // namespace zel
