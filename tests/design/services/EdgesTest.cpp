/*
 * Covers two edge cases of assets: a component and a resource that share a name, and objects that
 * outlive the element they stand for. The first test builds a fresh package for each combination,
 * creates a property on one asset and checks what the other may do, both before and after a
 * reload. The second destroys a resource and a segment through the services, keeps their objects,
 * and runs a table of calls against them.
 */
#include "design/services/ServicesFixture.h"

#include <zel/design/metadata/IDesignProperty.h>

#include <functional>

namespace zel::test {
namespace {

using Edges = ServicesFixture;

TEST_F(Edges, OfAComponentAndAResourceOfItsNameTheFirstToUsePropertiesKeepsThem)
{
    // The two loops give four rounds: either asset goes first, and the resource is spelled "Pump"
    // or "pump". The second spelling shows that the clash does not depend on case.
    for (const bool bResourceFirst : {false, true}) {
        for (const char16_t* zResource : {u"Pump", u"pump"}) {
            const std::string zCase = (bResourceFirst ? "resource " : "component ") + WideString(zResource).utf8();
            // A fresh package replaces the fixture's, so what one round decided about the
            // properties cannot reach the next.
            pPackage = client::createDesign(*pBroker);
            const WideString zResourceURI = addResource(*addComponent(u"Pump"), zResource)->URI();
            // Fetches new objects at each call, so it serves before and after the reload. Index 0
            // is the asset that goes first, index 1 the one that comes too late.
            const auto assetsInTurn = [&] {
                std::vector<std::unique_ptr<IDesignAsset>> assets;
                assets.push_back(component(u"Pump"));
                assets.push_back(resourceAt(zResourceURI));
                if (bResourceFirst)
                    std::swap(assets[0], assets[1]);
                return assets;
            };

            {
                // The block releases these assets before the reload, so the later checks work on
                // objects fetched anew.
                const auto assets = assetsInTurn();
                EXPECT_TRUE(own(assets[0]->createPrimitive(u"rated", IDesignProperty::eInt32))) << zCase;
                EXPECT_EQ(assets[1]->createPrimitive(u"other", IDesignProperty::eInt32), nullptr) << zCase;
                EXPECT_EQ(assets[1]->createTable(u"t"), nullptr) << zCase;
                EXPECT_FALSE(assets[1]->removeProperty(u"rated") || assets[1]->renameProperty(u"rated", u"r"));
            }
            reload();
            const auto assets = assetsInTurn();
            EXPECT_EQ(namesOf(assets[0]->enumerateProperties()), Names{"rated"}) << zCase;
            EXPECT_EQ(namesOf(assets[1]->enumerateProperties()), Names{}) << zCase;
            EXPECT_EQ(assets[1]->findProperty(u"rated"), nullptr) << zCase;
            // The refusal has to survive the reload, so it must follow from what was stored and
            // not from objects in memory.
            EXPECT_EQ(assets[1]->createPrimitive(u"other", IDesignProperty::eInt32), nullptr) << zCase;
        }
    }
}

} // namespace
} // namespace zel::test

namespace zel::test {
namespace {

TEST_F(Edges, AnElementThatIsGoneAnswersAsAnyOtherThatIsGone)
{
    constexpr std::string_view kzGone = "This element was destroyed or moved, or its package was closed.";
    const auto pComponent = addComponent();
    const auto pResource = addResource(*pComponent, u"r", "bytes");
    const auto pSegment = own(pComponent->createSegment(u"s"));
    const WideString zResourceURI = pResource->URI();
    // The services take raw pointers, and the unique pointers go on owning the objects, which is
    // why they can still be called below.
    resources().destroyResource(pResource.get());
    segments().destroySegment(pSegment.get());

    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"resource length", [&] { (void)pResource->length(); }},
        {"resource writer", [&] { delete pResource->createDataWriter(); }},
        {"resource reader", [&] { delete pResource->createDataReader(); }},
        {"resource read stream", [&] { delete pResource->createDataReadStream(); }},
        {"resource stream", [&] { delete pResource->createDataStream(); }},
        {"resource GUID", [&] { (void)pResource->guid(); }},
        {"resource properties", [&] { delete pResource->enumerateProperties(); }},
        {"resource thumbnail", [&] { delete pResource->thumbnail(); }},
        {"segment resources", [&] { delete pSegment->enumerateResources(); }},
        {"segment GUID", [&] { (void)pSegment->guid(); }},
    };
    for (const auto& [zCall, call] : calls)
        EXPECT_TRUE(throws<IllegalStateException>(call, kzGone)) << zCall;
    // What never changes is still told.
    EXPECT_TRUE(pResource->URI() == zResourceURI && pResource->name() == u"r" && pResource->type() == u"text/plain");
    EXPECT_EQ(pSegment->name(), u"s");
}

} // namespace
} // namespace zel::test
