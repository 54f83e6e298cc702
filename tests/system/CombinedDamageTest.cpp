// Damage that takes an element away for one load leaves the file able to give it back: a save keeps what the damaged
// element held as it lies.

#include "client/zip/RawZip.h"
#include "support/DesignFixture.h"

namespace zel::test {
namespace {

/// Two components, each with nested segments, resources and GUIDs, one with a thumbnail, and a package thumbnail.
class CombinedDamage : public DesignFixture {
protected:
    CombinedDamage()
    {
        for (const char16_t* zName : {u"a", u"b"}) {
            const auto pComponent = addComponent(zName);
            const auto pSegment = own(pComponent->createSegment(u"s"));
            addResource(*own(pSegment->createSegment(u"t")), u"r", "bytes of r");
            addResource(*pComponent, u"top", "bytes of top");
        }
        const auto pImage = own(pPackage->createThumbnail(u"image/png"));
        writeResource(*pImage, "image");
        pPackage->packageThumbnail(pImage.get());
        const auto pSmall = own(pPackage->createThumbnail(u"image/png"));
        writeResource(*pSmall, "small image");
        component(u"a")->thumbnail(pSmall.get());
        outline(*pPackage);
        save();
    }

    /// A line for each GUID, what it finds, each thumbnail and the bytes of each resource, or for what fails.
    static Names outline(IDesignPackage& package)
    {
        Names lines;
        const auto tolerate = [&](const std::string& zWhat, const std::function<void()>& action) {
            try {
                action();
            } catch (const Exception& failure) {
                lines.push_back(zWhat + " throws " + failure.what());
            }
        };
        std::function<void(IDesignAsset&)> visit = [&](IDesignAsset& asset) {
            const std::string zURI = asset.URI().utf8();
            tolerate(zURI, [&] {
                const ZELUUID guid = asset.guid();
                std::string zLine = zURI + " has " + guid.uuid() + ", which finds";
                for (const auto& pFound : {own<IDesignAsset>(package.findComponentByGUID(guid)),
                                           own<IDesignAsset>(package.findSegmentByGUID(guid)),
                                           own<IDesignAsset>(package.findResourceByGUID(guid))})
                    zLine += pFound ? ' ' + pFound->URI().utf8() : std::string();
                lines.push_back(zLine);
            });
            tolerate(zURI, [&] {
                if (const auto pThumbnail = own(asset.thumbnail()))
                    lines.push_back(zURI + " shows " + readResource(*pThumbnail));
            });
            if (auto* pResource = dynamic_cast<IDesignResource*>(&asset))
                tolerate(zURI, [&] { lines.push_back(zURI + " holds " + readResource(*pResource)); });
            if (auto* pFolder = dynamic_cast<IDesignFolder*>(&asset)) {
                tolerate(zURI, [&] {
                    for (const auto& pSegment : eachOwned(pFolder->enumerateSegments()))
                        visit(*pSegment);
                    for (const auto& pResource : eachOwned(pFolder->enumerateResources()))
                        visit(*pResource);
                });
            }
        };
        tolerate("/", [&] {
            for (const auto& pComponent : eachOwned(package.enumerateComponents()))
                visit(*pComponent);
            if (const auto pThumbnail = own(package.packageThumbnail()))
                lines.push_back("/ shows " + readResource(*pThumbnail));
        });
        return lines;
    }
};

TEST_F(CombinedDamage, AComponentWhosePartIsMissingKeepsAllItHeldThroughSaves)
{
    load();
    const Names sound = outline(*pPackage);
    editEntry(zPath, "K/a", std::nullopt);
    {
        const Reports reports;
        load();
        EXPECT_TRUE(reports.has(Reports::eError, "[/K/a] is missing"));
        EXPECT_TRUE(reports.has(Reports::eWarning, "K/_rels/a.rels"));
    }
    EXPECT_EQ(namesOf(pPackage->enumerateComponents()), Names{"b"});
    reload();
    reload();

    // Once its part is back, the component holds all it held.
    Entries entries = readZip(zPath);
    entries["K/a"] = "";
    std::string& zTypes = entries.at("[Content_Types].xml");
    zTypes.insert(zTypes.find("</Types>"), R"(<Override PartName="/K/a" ContentType="text/plain"/>)");
    writeZip(zPath, entries);
    load();
    EXPECT_EQ(outline(*pPackage), sound);
}

} // namespace
} // namespace zel::test
