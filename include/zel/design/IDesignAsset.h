#pragma once

#include <veltrix/core/ZELUUID.h>
#include <zel/design/Interfaces.h>
#include <zel/design/metadata/IDesignProperty.h>

namespace zel {

/// What components, segments and resources have in common: a part of the package with an identity, a thumbnail,
/// relationships, properties and references.
///
/// An object only stands for its asset: many may stand for one, and deleting one changes nothing in the package. Every
/// pointer that an operation returns is a new object that the caller deletes. Once the asset is destroyed or moved, or
/// its package unloaded or deleted, operations that need it throw `IllegalStateException`, and its URI, name and type
/// are still told; the object stays safe to call and to delete.
/// Safe on any thread; an edit throws `ThreadException` while another thread destroys or moves an asset that it
/// touches.
class ZEL_API IDesignAsset {
public:
    using teValueType = IDesignProperty::teValueType;

    virtual ~IDesignAsset() = default;

    /// Records a reference to another design. Throws `IllegalStateException` when the identifier is taken, and
    /// `InvalidParameterException`, quoting it, for one that a document cannot carry.
    ZEL_NODISCARD virtual IDesignReference* createReference(const WideString& zIdentifier) = 0;
    /// In the order of their identifiers.
    ZEL_NODISCARD virtual IDesignReferenceEnumeration* enumerateReferences() = 0;

    /// Null when there is none.
    ZEL_NODISCARD virtual IDesignResource* thumbnail() = 0;
    /// Takes a resource of the same package, or null for none. The caller keeps the object. A part that keeps another
    /// asset's metadata, GUID or password refuses one with `IllegalStateException`.
    virtual void thumbnail(IDesignResource* pIThumbnail) = 0;

    /// Made at the first call and stored with the package from then on. Nil for a part that keeps another asset's
    /// metadata, GUID or password, which has none of its own.
    virtual ZELUUID guid() = 0;

    /// Whether the asset is stored encrypted.
    virtual bool isProtected() = 0;

    /// How hard the asset's bytes are compressed, from 0 (stored) to 4 (smallest). Any other value counts as 0.
    virtual unsigned compression() = 0;
    virtual void compression(unsigned eMode) = 0;

    /// Links this asset to another by a type URI of the client's own; one of the library's types throws.
    /// Adding a link twice and removing one that is not there both succeed.
    virtual bool addRelationship(IDesignAsset* pITarget, const WideString& zRelType) = 0;
    virtual bool removeRelationship(IDesignAsset* pITarget, const WideString& zRelType) = 0;

    /// Finds or creates a resource in this component or segment, or beside this resource, and links to it.
    ZEL_NODISCARD virtual IDesignResource* createRelatedResource(const WideString& zName, const WideString& zType,
                                                                 const WideString& zRelType) = 0;

    /// The targets of this asset's links: all of a kind, each once in the order of their URIs, or those of one type in
    /// the order of the links.
    ZEL_NODISCARD virtual IDesignResourceEnumeration* enumerateRelatedResources() = 0;
    ZEL_NODISCARD virtual IDesignResourceEnumeration* findRelatedResourceByType(const WideString& zRelType) = 0;
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* enumerateRelatedSegments() = 0;
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* findRelatedSegmentByType(const WideString& zRelType) = 0;

    /// The default property table's members. A component or segment and a resource of its name inside it, ignoring
    /// ASCII case, share one place for it: the first to use it keeps it, and the other has no table, so its creations
    /// answer null, its lookups null or false and its listing nothing.
    ///
    /// Add a member to the asset's default property table. Null when the name is taken or holds a ".".
    ZEL_NODISCARD virtual IDesignProperty* createPrimitive(const WideString& zName, teValueType eType) = 0;
    ZEL_NODISCARD virtual IDesignProperty* createArray(const WideString& zName, teValueType eType) = 0;
    ZEL_NODISCARD virtual IDesignProperty* createMap(const WideString& zName, teValueType eKeyType,
                                                     teValueType eValueType) = 0;
    ZEL_NODISCARD virtual IDesignPropertyTable* createTable(const WideString& zTag) = 0;

    /// Null when the default table has no such member.
    ZEL_NODISCARD virtual IDesignProperty* findProperty(const WideString& zTag) = 0;
    ZEL_NODISCARD virtual IDesignPropertyEnumeration* enumerateProperties() = 0;
    virtual bool removeProperty(const WideString& zTag) = 0;
    /// False when there is no such member or the new name is taken.
    virtual bool renameProperty(const WideString& zTag, const WideString& zWhat) = 0;

    /// The name of the asset's part, which `IDesignPackage::URIToAsset` takes. It never changes.
    virtual WideString URI() const = 0;

protected:
    IDesignAsset() = default;
};

} // namespace zel
