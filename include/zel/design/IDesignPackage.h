#pragma once

#include <zel/design/Interfaces.h>
#include <zel/logical/RelationshipTypes.h>

#include <cstdint>

namespace zel {

namespace package {
class Locator;
} // namespace package

/// One design: its components with all they hold, its properties, thumbnail and signatures. The service broker makes
/// packages and must outlive them.
///
/// Every pointer that an operation returns is a new object that the caller deletes, and a finder of one object answers
/// null when there is none. Queries and edits are safe on any thread; `load`, `unload`, `save`, `update` and the
/// destructor must each have the package to themselves.
class ZEL_API IDesignPackage {
public:
    static constexpr const char16_t* kzHttp = word::kzHttp;
    static constexpr const char16_t* kzSchema = word::kzSchema;
    static constexpr const char16_t* kzYear = word::kzYear;
    static constexpr const char16_t* kzElement = word::kzPackage;
    static constexpr const char16_t* kzAssociationElement = word::kzAssociation;
    static constexpr const char16_t* kzAssociationElementVersion = word::kzVersion;
    static constexpr const char16_t* kzAssociationRefinementParent = word::kzParent;
    static constexpr const char16_t* kzAssociationRefinementIndexed = word::kzIndexed;
    static constexpr const char16_t* kzAssociationRefinementTarget = word::kzTarget;

    static constexpr std::int64_t knDefaultResourceMemoryThreshold = 8192;

    virtual ~IDesignPackage() = default;

    /// Has the loading service read the package from the place it is bound to.
    virtual void load() = 0;
    /// Has the loading service drop the contents, saved or not.
    virtual void unload() = 0;
    /// Has the storage service write the package to a place. The caller keeps the locator.
    virtual void save(const package::Locator* pLocator) = 0;
    /// Has the storage service write the package back to the place it is bound to.
    virtual void update() = 0;

    /// Throws `IllegalStateException` when the class has a component of that name or the package is not loaded, and
    /// `InvalidParameterException` for a name or class that no part can have, as `IDesignFolder` says.
    ZEL_NODISCARD virtual IDesignComponent* createComponent(const WideString& zName, const WideString& zClass) = 0;
    /// In the order in which they were stored or created.
    ZEL_NODISCARD virtual IDesignComponentEnumeration* enumerateComponents() = 0;
    ZEL_NODISCARD virtual IDesignComponent* findComponentByName(const WideString& zName, const WideString& zClass) = 0;
    ZEL_NODISCARD virtual IDesignComponentEnumeration* findComponentsByClass(const WideString& zClass) = 0;
    ZEL_NODISCARD virtual IDesignComponentEnumeration* findComponentsByName(const WideString& zName) = 0;

    /// The first GUID that no asset in use has told costs one reading of all stored GUIDs.
    ZEL_NODISCARD virtual IDesignComponent* findComponentByGUID(const ZELUUID& guid) = 0;
    ZEL_NODISCARD virtual IDesignSegment* findSegmentByGUID(const ZELUUID& guid) = 0;
    ZEL_NODISCARD virtual IDesignResource* findResourceByGUID(const ZELUUID& guid) = 0;

    /// Title, creator and the other core properties.
    ZEL_NODISCARD virtual IDesignPackageProperties* getPackageProperties() = 0;

    /// An empty resource of that content type, outside every component, to serve as a thumbnail.
    ZEL_NODISCARD virtual IDesignResource* createThumbnail(const WideString& zType) = 0;
    ZEL_NODISCARD virtual IDesignResource* packageThumbnail() = 0;
    /// Takes a resource made by this package's `createThumbnail`, or null for none. The caller keeps the object.
    virtual void packageThumbnail(IDesignResource* pIThumbnail) = 0;

    /// Links the package to one of its assets, as `IDesignAsset::addRelationship` links two assets.
    virtual bool addRelationship(IDesignAsset* pIAsset, const WideString& zRelType) = 0;
    virtual bool removeRelationship(IDesignAsset* pIAsset, const WideString& zRelType) = 0;

    /// The targets of the package's links: all of a kind, each once in the order of their URIs, or those of one type
    /// in the order of the links.
    ZEL_NODISCARD virtual IDesignResourceEnumeration* enumerateRelatedResources() = 0;
    ZEL_NODISCARD virtual IDesignResourceEnumeration* findRelatedResourceByType(const WideString& zRelType) = 0;
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* enumerateRelatedSegments() = 0;
    ZEL_NODISCARD virtual IDesignSegmentEnumeration* findRelatedSegmentByType(const WideString& zRelType) = 0;
    ZEL_NODISCARD virtual IDesignComponentEnumeration* findRelatedComponentByType(const WideString& zRelType) = 0;

    /// The asset whose `URI` this is. It costs that asset and its owners, not their other contents.
    ZEL_NODISCARD virtual IDesignAsset* URIToAsset(const WideString& zURI) = 0;

    /// Those that are stored and those that the next save will write.
    ZEL_NODISCARD virtual IDesignSignatureEnumeration* enumerateSignatures() = 0;

    /// Sets the expected size up to which a new resource is kept in memory, and answers the one before.
    /// -1 restores the default.
    virtual std::int64_t resourceMemoryThreshold(std::int64_t nBytes) = 0;

protected:
    IDesignPackage() = default;
};

} // namespace zel
