/*
 * Measures how the time for metadata grows when an asset holds ten times as many items. Four kinds
 * of work, on properties, two arrays and a map, share one signature, so that metadataGrowth can
 * run them in a loop. Each writes in one loop and checks in a second, and both loops are timed.
 * timeOnNewAsset gives each run a fresh design, and the kind that grows worst stands for the goal.
 */
#include "Goal.h"

#include <zel/client/DesignServices.h>
#include <zel/design/metadata/IDesignPropertyValue.h>

namespace zel::bench {
namespace {

using enum IDesignProperty::teValueType;

constexpr unsigned kFew = 10'000;
constexpr unsigned kMany = 100'000;

WideString nameOf(unsigned nIndex)
{
    return "item " + std::to_string(nIndex);
}

void properties(IDesignAsset& asset, unsigned nCount)
{
    // The inner own holds the property until the end of the statement, so it outlives the use of
    // its value.
    for (unsigned i = 0; i < nCount; ++i)
        own(own(asset.createPrimitive(nameOf(i), eUInt32))->value())->data().set(i);
    // A separate loop, so that each lookup by name searches an asset that already holds all nCount
    // properties.
    for (unsigned i = 0; i < nCount; ++i)
        require(own(own(asset.findProperty(nameOf(i)))->value())->data().get<unsigned>() == i, "a property reads back");
}

// Value is named by the caller and MakeValue deduced. valueOf is called again for the check, so it
// must give the same value for the same index.
template <class Value, class MakeValue>
void elements(IDesignAsset& asset, unsigned nCount, IDesignProperty::teValueType eType, MakeValue valueOf)
{
    const auto pArray = own(IDesignPropertyValueArray::Cast(own(asset.createArray(u"array", eType))->value()));
    for (unsigned i = 0; i < nCount; ++i)
        own(pArray->element(i))->data().set(valueOf(i));

    Value value{};
    for (unsigned i = 0; i < nCount; ++i) {
        own(pArray->at(i))->data().get(value);
        // Compared exactly, doubles included: a third that lost its last bits in the store would
        // fail.
        require(value == valueOf(i), "an element reads back");
    }
}

void doubles(IDesignAsset& asset, unsigned nCount)
{
    elements<double>(asset, nCount, eDouble, [](unsigned nIndex) { return nIndex / 3.0; });
}

void strings(IDesignAsset& asset, unsigned nCount)
{
    elements<WideString>(asset, nCount, eString, nameOf);
}

void entries(IDesignAsset& asset, unsigned nCount)
{
    const auto pMap = own(IDesignPropertyValueMap::Cast(own(asset.createMap(u"map", eString, eString))->value()));
    const auto valueAt = [&](WideString zKey) {
        const auto pKey = own(pMap->createKey());
        pKey->data().get(zKey);
        return own(pMap->value(pKey.get()));
    };
    for (unsigned i = 0; i < nCount; ++i)
        valueAt(nameOf(i))->data().set(nameOf(nCount - i));
    for (unsigned i = 0; i < nCount; ++i)
        require(nameOf(nCount - i) == valueAt(nameOf(i))->data().asString(), "an entry reads back");
}

/// The mean of as many runs as make kMany items. Both sizes are then timed for equally long, so the best round of
/// neither can slip between the disturbances of a busy machine.
double timeOnNewAsset(void (*work)(IDesignAsset&, unsigned), unsigned nCount)
{
    // One broker serves all runs, and neither it nor the creation of packages and components is
    // timed.
    const auto pBroker = client::createDesignBroker();
    // Ten runs for 10,000 items and one for 100,000. nCount must not exceed kMany, or there are no
    // runs and the mean divides by zero.
    const unsigned nRuns = kMany / nCount;
    double nSeconds = 0;
    for (unsigned i = 0; i < nRuns; ++i) {
        const auto pPackage = client::createDesign(*pBroker);
        const auto pComponent = own(pPackage->createComponent(u"component", u"class"));
        nSeconds += seconds([&] { work(*pComponent, nCount); });
    }
    return nSeconds / nRuns;
}

Comparison metadataGrowth()
{
    // A ratio of 0, which the first measured kind replaces.
    Comparison worst{0, 1};
    for (const auto work : {properties, doubles, strings, entries}) {
        const Comparison growth =
            compare([=] { return timeOnNewAsset(work, kMany); }, [=] { return timeOnNewAsset(work, kFew); });
        // Ratios are compared, not times: 0.6 s against 0.05 s is a growth of 12 and beats 2 s
        // against 0.2 s, which is 10.
        if (growth.nZel / growth.nBaseline > worst.nZel / worst.nBaseline)
            worst = growth;
    }
    return worst;
}

// The limit applies to the worst kind, so one that grows too fast cannot hide behind three good
// ones.
const Goal kMetadataGrowth("metadata_growth", 12, metadataGrowth);

} // namespace
} // namespace zel::bench
