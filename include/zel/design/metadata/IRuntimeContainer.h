#pragma once

#include <zel/design/metadata/IDesignProperty.h>

namespace zel {
class IDesignAsset;
}

namespace zel::data {

/// A handle on a container of an asset's interop metadata: a tree of containers that hold properties. A path is member
/// names separated by '.'.
///
/// Each handle, property and enumeration is new and the caller deletes it, a handle through any one of its faces; the
/// data stays. Handles on one document may be used on different threads.
class ZEL_API IRuntimeContainer {
public:
    /// The numbers are stored in packages. Only groups and nodes have handles.
    enum teKind : std::uint8_t { eGroup, eNode, eData, eLink };

    virtual ~IRuntimeContainer() = default;

    virtual WideString name() const = 0;
    virtual teKind kind() const = 0;

    /// Adds a container with copies of the members of its bases: paths from the document's root, separated by ';'. Null
    /// when the name is taken, and, although it is added, for a kind that has no handle.
    ZEL_NODISCARD virtual IRuntimeContainer* createContainer(teKind eKind, const WideString& zName,
                                                             const WideString& zBase = {}) = 0;

    /// Null unless the path names a group or a node.
    ZEL_NODISCARD virtual IRuntimeContainer* container(const WideString& zPath) = 0;

    /// Null unless the path names a primitive, an array, a map or a table.
    ZEL_NODISCARD virtual IDesignProperty* property(const WideString& zPath) = 0;

    /// Those members that are properties, in order.
    ZEL_NODISCARD virtual IDesignPropertyEnumeration* properties() = 0;

    /// Whether a member holds, in order, every member of the table at a path from the document's root.
    virtual bool conforms(const WideString& zMemberPath, const WideString& zDefinitionPath) = 0;

    /// The same for this container.
    virtual bool conforms(const WideString& zDefinitionPath) = 0;
};

/// The face of a handle on a group.
class ZEL_API IRuntimeGroup {
public:
    /// The same handle; null when it is on something else.
    ZEL_NODISCARD static IRuntimeGroup* to(IRuntimeContainer* pContainer);

    virtual ~IRuntimeGroup() = default;

    /// The same handle.
    ZEL_NODISCARD virtual IRuntimeContainer* container() = 0;

    /// Copies a primitive, table or container to a new member of this group or of a container below it. Both paths
    /// start here. Arrays and maps are not copied: false for one, and left out as members.
    virtual bool add(const WideString& zDefinitionPath, const WideString& zMemberPath) = 0;
};

/// The face of a handle on a node.
class ZEL_API IRuntimeNode {
public:
    /// The same handle; null when it is on something else.
    ZEL_NODISCARD static IRuntimeNode* to(IRuntimeContainer* pContainer);

    virtual ~IRuntimeNode() = default;

    /// The same handle.
    ZEL_NODISCARD virtual IRuntimeContainer* container() = 0;
};

/// The way to an asset's runtime handles.
class ZEL_API IRuntimeFrontEnd {
public:
    IRuntimeFrontEnd() = delete;

    /// The first container of the interop metadata, which is given a group "default container" if it has none.
    ZEL_NODISCARD static IRuntimeGroup* toplevel(IDesignAsset* pAsset);
};

} // namespace zel::data
