/*
 * Layers the shared asset operations over a boundary class given as the base, whose constructors
 * it inherits. The base must bring the asset interface with it, or the overrides would not
 * compile. A client's call arrives through that interface and goes on through what the base
 * offers: the element, its handle and the driver.
 */
#pragma once

#include <zel/design/IDesignAsset.h>

namespace zel::infrastructure {

/// Gives a boundary over an asset the operations of `IDesignAsset`, each of which forwards to the element or to a
/// service. Instantiated in its source for the three kinds of asset.
template <class Base>
class ZEL_API AssetFace : public Base {
public:
    using Base::Base;
    using teValueType = IDesignAsset::teValueType;

    IDesignReference* createReference(const WideString& zIdentifier) override;
    IDesignReferenceEnumeration* enumerateReferences() override;
    IDesignResource* thumbnail() override;
    // An object of another library is reported and leaves the thumbnail alone; null is passed on.
    void thumbnail(IDesignResource* pIThumbnail) override;
    // More than a plain read: it files the asset by its GUID, and claims it for editing when it
    // has none yet.
    ZELUUID guid() override;
    bool isProtected() override;
    unsigned compression() override;
    // A mode above the known range is set as `eStore`, without a report.
    void compression(unsigned eMode) override;
    bool addRelationship(IDesignAsset* pITarget, const WideString& zRelType) override;
    bool removeRelationship(IDesignAsset* pITarget, const WideString& zRelType) override;
    IDesignResource* createRelatedResource(const WideString& zName, const WideString& zType,
                                           const WideString& zRelType) override;
    IDesignResourceEnumeration* enumerateRelatedResources() override;
    IDesignResourceEnumeration* findRelatedResourceByType(const WideString& zRelType) override;
    IDesignSegmentEnumeration* enumerateRelatedSegments() override;
    IDesignSegmentEnumeration* findRelatedSegmentByType(const WideString& zRelType) override;
    IDesignProperty* createPrimitive(const WideString& zName, teValueType eType) override;
    IDesignProperty* createArray(const WideString& zName, teValueType eType) override;
    IDesignProperty* createMap(const WideString& zName, teValueType eKeyType, teValueType eValueType) override;
    IDesignPropertyTable* createTable(const WideString& zTag) override;
    IDesignProperty* findProperty(const WideString& zTag) override;
    IDesignPropertyEnumeration* enumerateProperties() override;
    bool removeProperty(const WideString& zTag) override;
    bool renameProperty(const WideString& zTag, const WideString& zWhat) override;
    WideString URI() const override;
};

} // namespace zel::infrastructure
