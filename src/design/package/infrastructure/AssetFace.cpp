/*
 * Implements the operations that the three kinds of asset boundary share. Most of them pass the
 * boundary itself to a service, which is looked up through the package's driver on each call;
 * reaching the driver throws when the element is gone. Protection and compression ask only for an
 * open package and go to the element directly. Where arguments are checked here, a refusal is
 * reported and gives null or false before a service is looked up.
 */
#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/EditClaim.h"
#include "design/package/infrastructure/NodeIndex.h"
#include "design/package/infrastructure/RelatedElements.h"

#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignMetadataService.h>
#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/DesignReferenceService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Part.h>

#include <optional>

namespace zel::infrastructure {
namespace {

using logical::datasource::eMax;
using logical::datasource::eStore;

constexpr const char* kzNoThumbnail = "pBoundaryResource != 0";

// `driver` throws for an element that is gone, so this lookup and the two below double as the
// check for life of the operations that use them.
DesignAssetService& assets(const AbstractBoundary& boundary)
{
    return ServiceHelper::assetService(boundary.driver().broker());
}

DesignMetadataService& metadata(const AbstractBoundary& boundary)
{
    return ServiceHelper::required<DesignMetadataService>(boundary.driver().broker().requestMetadataService(),
                                                          "metadata");
}

DesignReferenceService& references(const AbstractBoundary& boundary)
{
    return ServiceHelper::required<DesignReferenceService>(boundary.driver().broker().requestReferenceService(),
                                                           "reference");
}

// Reading and setting the compression share this, so a failure names the same function for both.
SharedPtr<logical::package::Part> partOf(const Asset& asset)
{
    return asset.requirePart("zel::infrastructure::Boundary::compression", 140);
}

// Applied both to what a part answers and to what a client sets: a mode above `eMax` becomes
// `eStore`.
unsigned knownMode(unsigned eMode)
{
    return eMode <= eMax ? eMode : unsigned{eStore};
}

/// Components check the arguments of every property operation; other assets leave most of that to the table.
template <class Base>
constexpr bool kbChecksArguments = std::is_base_of_v<IDesignComponent, Base>;

} // namespace

template <class Base>
IDesignReference* AssetFace<Base>::createReference(const WideString& zIdentifier)
{
    return references(*this).innerCreateReference(this, zIdentifier);
}

template <class Base>
IDesignReferenceEnumeration* AssetFace<Base>::enumerateReferences()
{
    return references(*this).innerEnumerateReferences(this);
}

template <class Base>
IDesignResource* AssetFace<Base>::thumbnail()
{
    return assets(*this).innerThumbnail(this);
}

template <class Base>
void AssetFace<Base>::thumbnail(IDesignResource* pIThumbnail)
{
    // Null is passed on to the service, while an object of another library ends here. They must be
    // told apart before the cast, which gives null for both.
    if (isNullOrOwn<BoundaryResource>(pIThumbnail, kzNoThumbnail))
        assets(*this).innerSetThumbnail(this, boundaryOf<BoundaryResource>(pIThumbnail));
}

template <class Base>
ZELUUID AssetFace<Base>::guid()
{
    PackageDriver& driver = this->driver();
    // A companion gets the nil GUID before anything is claimed, read or filed for it.
    if (this->element().isCompanion())
        return ZELUUID::nil();
    // Declared outside the condition so that a claim, taken only when the asset has no GUID yet,
    // lasts through the reading and the filing below.
    std::optional<EditClaim> claim;
    if (!this->element().hasGuid())
        claim.emplace(*this);
    // Another asset may hold the same GUID: told of once, when this one's is read.
    const bool bFirstReading = !this->element().isGuidLoaded();

    // Loads the GUID, which is why `bFirstReading` had to be determined before.
    const ZELUUID& guid = this->element().guid();
    const ElementKey key(this->element().elementType(), guid);
    const SharedPtr<Node::Handle> spKnown = driver.nodes().find(key);
    // The first asset filed under a GUID keeps the entry. If A and B hold the same one and A is
    // read first, B's first reading finds A's token and reports it; later readings of B are
    // silent, and B is not filed. An equal token means that the entry is this very node.
    if (!spKnown)
        driver.nodes().file(key, *this->handle());
    else if (bFirstReading && spKnown->token() != this->handle()->token()) {
        // Null when the known node does not yield an asset; the message then shows an empty name.
        const SharedPtr<Asset> spOther = spKnown->as<Asset>();
        report::error(u"The GUID part [" + this->element().URI() + u".guid] holds the GUID of [" +
                      (spOther ? spOther->URI() : WideString()) +
                      u"] as well, so a lookup by GUID answers with one of them.");
    }
    return guid;
}

template <class Base>
bool AssetFace<Base>::isProtected()
{
    // Called for its exception alone. It asks for less than `driver`, so an element that lost its
    // node but kept its part can still answer.
    this->requireOpenDriver();
    return this->element().isProtected();
}

template <class Base>
unsigned AssetFace<Base>::compression()
{
    this->requireOpenDriver();
    return knownMode(partOf(this->element())->compressionMode());
}

template <class Base>
void AssetFace<Base>::compression(unsigned eMode)
{
    // The claim needs a name: an unnamed temporary would be gone before the mode is set.
    const EditClaim claim(this->requireOpenDriver(), this->key());
    partOf(this->element())->compressionMode(knownMode(eMode));
}

template <class Base>
bool AssetFace<Base>::addRelationship(IDesignAsset* pITarget, const WideString& zRelType)
{
    // A target that is null or of another library reaches the service as null, without a report
    // from here.
    return assets(*this).innerAddRelationship(this, boundaryOf(pITarget), zRelType);
}

template <class Base>
bool AssetFace<Base>::removeRelationship(IDesignAsset* pITarget, const WideString& zRelType)
{
    return assets(*this).innerRemoveRelationship(this, boundaryOf(pITarget), zRelType);
}

template <class Base>
IDesignResource* AssetFace<Base>::createRelatedResource(const WideString& zName, const WideString& zType,
                                                        const WideString& zRelType)
{
    // The client gives no size in this operation, so the service is told that it is unknown.
    return assets(*this).innerCreateRelatedResource(this, zName, zType, zRelType, IDesignFolder::knUnknownSize);
}

template <class Base>
IDesignResourceEnumeration* AssetFace<Base>::enumerateRelatedResources()
{
    // The template argument selects the kind of element listed; the segment versions below differ
    // in nothing else.
    return enumerateRelated<BoundaryResource>(*this);
}

template <class Base>
IDesignResourceEnumeration* AssetFace<Base>::findRelatedResourceByType(const WideString& zRelType)
{
    return findRelatedByType<BoundaryResource>(*this, zRelType);
}

template <class Base>
IDesignSegmentEnumeration* AssetFace<Base>::enumerateRelatedSegments()
{
    return enumerateRelated<BoundarySegment>(*this);
}

template <class Base>
IDesignSegmentEnumeration* AssetFace<Base>::findRelatedSegmentByType(const WideString& zRelType)
{
    return findRelatedByType<BoundarySegment>(*this, zRelType);
}

template <class Base>
IDesignProperty* AssetFace<Base>::createPrimitive(const WideString& zName, teValueType eType)
{
    // For a base that is not an `IDesignComponent` the first operand is false, which skips the
    // check together with its report, and the type goes to the service as given.
    if (kbChecksArguments<Base> &&
        !contract::precondition(eType != IDesignProperty::eProperty, "eType != IDesignProperty::eProperty", "0"))
        return nullptr;
    return metadata(*this).innerCreatePrimitive(this, zName, eType, nullptr);
}

template <class Base>
IDesignProperty* AssetFace<Base>::createArray(const WideString& zName, teValueType eType)
{
    // Unlike in `createPrimitive`, `eProperty` is passed on here even for a component.
    return metadata(*this).innerCreateArray(this, zName, eType, nullptr);
}

template <class Base>
IDesignProperty* AssetFace<Base>::createMap(const WideString& zName, teValueType eKeyType, teValueType eValueType)
{
    // Only the key type is checked; a value type of `eProperty` is left to the service.
    if (kbChecksArguments<Base> &&
        !contract::precondition(eKeyType != IDesignProperty::eProperty, "eKeyType != IDesignProperty::eProperty", "0"))
        return nullptr;
    return metadata(*this).innerCreateMap(this, zName, eKeyType, eValueType, nullptr);
}

template <class Base>
IDesignPropertyTable* AssetFace<Base>::createTable(const WideString& zTag)
{
    if (kbChecksArguments<Base> && !isNotNullText(zTag, kzTagGiven, "0"))
        return nullptr;
    return metadata(*this).innerCreateTable(this, zTag, nullptr);
}

template <class Base>
IDesignProperty* AssetFace<Base>::findProperty(const WideString& zTag)
{
    if (kbChecksArguments<Base> && !isNotNullText(zTag, kzTagGiven, "0"))
        return nullptr;
    return metadata(*this).innerFindProperty(this, zTag);
}

template <class Base>
IDesignPropertyEnumeration* AssetFace<Base>::enumerateProperties()
{
    return metadata(*this).innerEnumerateProperties(this);
}

template <class Base>
bool AssetFace<Base>::removeProperty(const WideString& zTag)
{
    // Checked whatever the base is, unlike in `findProperty`. A refused tag ends the chain before
    // the service is looked up.
    return isNotNullText(zTag, kzTagGiven, "0") && metadata(*this).innerRemoveProperty(this, zTag);
}

template <class Base>
bool AssetFace<Base>::renameProperty(const WideString& zTag, const WideString& zWhat)
{
    // The tag comes first: when it is refused, the new text is not looked at.
    return isNotNullText(zTag, kzTagGiven, "0") && isNotNullText(zWhat, "zWhat != 0", "0") &&
           metadata(*this).innerRenameProperty(this, zTag, zWhat);
}

template <class Base>
WideString AssetFace<Base>::URI() const
{
    // Does not go through the driver, so the check for life that comes with it is not made here.
    return this->element().URI();
}

// The member definitions stand in this source, so a base that is missing from this list would
// compile elsewhere but fail to link.
template class AssetFace<Boundary<IDesignComponent, Component>>;
template class AssetFace<Boundary<IDesignSegment, Segment>>;
template class AssetFace<Boundary<IDesignResource, Resource>>;

} // namespace zel::infrastructure
