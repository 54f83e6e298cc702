/*
 * Gives the service tests a common fixture and helpers for comparing packages as lists of strings.
 * Tests reach the broker's services and look up assets by URI through the fixture, then compare
 * results with urisOf, or a whole package with outlineOf before and after an operation.
 */
#pragma once

#include "support/DesignFixture.h"
#include "support/Strangers.h"
#include "support/Threads.h"

#include <veltrix/core/EachOwned.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/design/services/IDesignAssetService.h>
#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/IDesignResourceService.h>
#include <zel/design/services/IDesignSegmentService.h>

#include <memory>

namespace zel::test {

inline constexpr const char16_t* kzUses = u"http://example.com/uses";
inline constexpr const char16_t* kzShows = u"http://example.com/shows";

/// Takes over an enumeration of assets and answers their URIs in its order.
template <class Enumeration>
Names urisOf(Enumeration* pEnumeration)
{
    Names uris;
    for (const auto& pAsset : eachOwned(pEnumeration))
        uris.push_back(pAsset->URI().utf8());
    return uris;
}

/// Every part with its size and each relationship, in an order that does not depend on how the package came about.
inline Names outlineOf(Root& root)
{
    // A part becomes its name and size, a relationship its source, target and type. Duplicates are
    // kept, so a link stored twice shows up. Bytes are not compared, so a change that keeps the
    // size does not.
    Names lines;
    const auto addRelationships = [&](logical::package::RelationshipSource& source) {
        for (const auto& spRelationship : source.relationshipList())
            lines.push_back(
                (source.name() + u" -> " + spRelationship->target() + u' ' + spRelationship->type()).utf8());
    };
    addRelationships(root);
    for (const SharedPtr<Part>& spPart : root.partList(true)) {
        lines.push_back(spPart->name().utf8() + ' ' + std::to_string(spPart->size()));
        addRelationships(*spPart);
    }
    std::ranges::sort(lines);
    return lines;
}

/// A design fixture with the broker's services at hand.
class ServicesFixture : public DesignFixture {
protected:
    // The accessors ask the broker at each call and hand out references that the caller does not
    // own.
    IDesignAssetService& assets() { return *pBroker->requestAssetService(); }
    IDesignComponentService& components() { return *pBroker->requestComponentService(); }
    IDesignResourceService& resources() { return *pBroker->requestResourceService(); }
    IDesignSegmentService& segments() { return *pBroker->requestSegmentService(); }

    // Reads pPackage at each call, so after a reload it searches the package that is current then.
    std::unique_ptr<IDesignResource> resourceAt(const WideString& zURI) { return assetAt(*pPackage, zURI); }
    std::unique_ptr<IDesignSegment> segmentAt(const WideString& zURI)
    {
        return assetAt<IDesignSegment>(*pPackage, zURI);
    }

    // Creates the thumbnail in the package and fills it. The caller owns the returned object and
    // can attach it to an asset.
    std::unique_ptr<IDesignResource> addThumbnail(std::string_view zBytes)
    {
        auto pThumbnail = own(pPackage->createThumbnail(u"image/png"));
        writeResource(*pThumbnail, zBytes);
        return pThumbnail;
    }

    Reports reports;
};

} // namespace zel::test
