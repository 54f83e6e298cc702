#include "design/services/ServicesFixture.h"

#include <zel/design/services/IDesignMetadataService.h>

#include <functional>
#include <string>

namespace zel::test {
namespace {

using namespace std::string_literals;

/// Where a client names a new component, segment, folder or resource.
struct NamingPlace {
    // Printed with a failure to tell which entry of the table it came from.
    std::string zPlace;
    // Tries to create something under the given name. The component passed in must already hold a
    // segment "s", because one entry creates its resource there.
    std::function<void(IDesignPackage&, IDesignComponent&, const WideString&)> name;
};

// Entries delete what they create, so a name that is wrongly accepted does not leak an object.
const std::vector<NamingPlace> kNamingPlaces = {
    {"component", [](IDesignPackage& package, IDesignComponent&,
                     const WideString& zName) { delete package.createComponent(zName, u"K"); }},
    {"component class", [](IDesignPackage& package, IDesignComponent&,
                           const WideString& zName) { delete package.createComponent(u"d", zName); }},
    {"folder", [](IDesignPackage&, IDesignComponent& component,
                  const WideString& zName) { delete component.createFolder(zName); }},
    {"segment", [](IDesignPackage&, IDesignComponent& component,
                   const WideString& zName) { delete component.createSegment(zName); }},
    {"resource", [](IDesignPackage&, IDesignComponent& component,
                    const WideString& zName) { delete component.createResource(zName, u"text/plain"); }},
    {"resource in a segment",
     [](IDesignPackage&, IDesignComponent& component, const WideString& zName) {
         delete own(component.findSegment(u"s"))->createResource(zName, u"text/plain");
     }},
    {"related resource",
     [](IDesignPackage&, IDesignComponent& component, const WideString& zName) {
         delete component.createRelatedResource(zName, u"text/plain", kzUses);
     }},
    {"metadata document",
     [](IDesignPackage& package, IDesignComponent& component, const WideString& zName) {
         IDesignMetadataService& metadata = *dynamic_cast<DesignPackage&>(package).broker().requestMetadataService();
         delete metadata.createGbXMLDocument(&component, zName, 0);
     }},
};

using Naming = ServicesFixture;

TEST_F(Naming, ANameThatNoFileCanCarryIsRefusedWhereItIsGivenQuotingIt)
{
    const auto pComponent = addComponent();
    delete pComponent->createSegment(u"s");
    const auto before = outlineOf(*root());

    for (const NamingPlace& place : kNamingPlaces) {
        // The s suffix keeps the whole literal: u"a\0b"s has three characters, while a plain
        // pointer would end at the null after one. The names have it in the middle, alone and at
        // the end, where cutting it off would leave the valid name "tail".
        for (const auto& [zName, zQuoted] :
             {std::pair{u"a\0b"s, "\"a\\u0000b\""}, {u"\0"s, "\"\\u0000\""}, {u"tail\0"s, "\"tail\\u0000\""}}) {
            EXPECT_TRUE(throws<InvalidParameterException>([&] { place.name(*pPackage, *pComponent, zName); },
                                                          "Not a valid name: "s + zQuoted))
                << place.zPlace << ' ' << zQuoted;
        }
    }
    EXPECT_EQ(outlineOf(*root()), before);
    // Looking up such a name is no error: it finds nothing.
    EXPECT_FALSE(pComponent->findResource(u"a\0b"s) || pComponent->findFolder(u"a\0b"s) ||
                 pComponent->findSegment(u"a\0b"s) || pPackage->findComponentByName(u"a\0b"s, u"K"));
    reload();
    EXPECT_EQ(namesOf(component()->enumerateSegments()), Names{"s"});
}

} // namespace
} // namespace zel::test
