// Builds a small design, saves it, loads it again and prints what it finds.
//
//     design_tour DIR

#include <zel/client/DesignServices.h>

#include <filesystem>
#include <iostream>

using namespace zel;

namespace {

/// Relationship types are URIs of your own choosing.
constexpr const char16_t* kzMadeOf = u"http://example.com/relationships/made-of";

void write(IDesignResource& resource, std::string_view zBytes)
{
    // Whatever an operation returns is yours to delete; `own` puts it into a std::unique_ptr.
    const auto pWriter = own(resource.createDataWriter());
    if (!pWriter->open() || !pWriter->writeAll(zBytes.data(), zBytes.size()) || !pWriter->close())
        throw std::runtime_error("cannot write " + resource.URI().utf8());
}

std::unique_ptr<IDesignResource> add(IDesignFolder& folder, const WideString& zName, const WideString& zType,
                                     std::string_view zBytes)
{
    auto pResource = own(folder.createResource(zName, zType));
    write(*pResource, zBytes);
    return pResource;
}

void build(IDesignPackage& design)
{
    const auto pPump = own(design.createComponent(u"Pump", u"Assemblies"));
    add(*pPump, u"notes.txt", u"text/plain", "Rated for 6 bar at 2900 rpm.\n");
    add(*own(pPump->createFolder(u"Drawings")), u"section.svg", u"image/svg+xml",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><circle cx="90" cy="90" r="80"/></svg>)");

    const auto pImpeller = own(pPump->createSegment(u"Impeller"));
    add(*pImpeller, u"blades.csv", u"text/csv", "blade,angle\n1,0\n2,120\n3,240\n");

    const auto pMaterials = own(design.createComponent(u"Materials", u"Libraries"));
    const auto pBronze = add(*pMaterials, u"bronze.txt", u"text/plain", "CuSn10, 8700 kg/m3\n");
    pImpeller->addRelationship(pBronze.get(), kzMadeOf);

    const auto pThumbnail = own(design.createThumbnail(u"image/svg+xml"));
    write(*pThumbnail, R"(<svg xmlns="http://www.w3.org/2000/svg"><circle cx="8" cy="8" r="7"/></svg>)");
    design.packageThumbnail(pThumbnail.get());
}

/// Contents are read from the file only now, as they are asked for.
void print(IDesignFolder& folder, const std::string& zIndent)
{
    for (const auto& pResource : eachOwned(folder.enumerateResources())) {
        std::cout << zIndent << pResource->name() << " (" << pResource->type() << ", " << pResource->length()
                  << " bytes)\n";
    }
    for (const auto& pFolder : eachOwned(folder.enumerateFolders())) {
        std::cout << zIndent << "folder " << pFolder->name() << '\n';
        print(*pFolder, zIndent + "  ");
    }
    for (const auto& pSegment : eachOwned(folder.enumerateSegments())) {
        std::cout << zIndent << "segment " << pSegment->name() << '\n';
        for (const auto& pMaterial : eachOwned(pSegment->findRelatedResourceByType(kzMadeOf)))
            std::cout << zIndent << "  made of " << pMaterial->URI() << '\n';
        print(*pSegment, zIndent + "  ");
    }
}

void print(IDesignPackage& design)
{
    if (const auto pThumbnail = own(design.packageThumbnail()))
        std::cout << "thumbnail (" << pThumbnail->type() << ", " << pThumbnail->length() << " bytes)\n";
    for (const auto& pComponent : eachOwned(design.enumerateComponents())) {
        std::cout << "component " << pComponent->name() << " of class " << pComponent->className() << '\n';
        print(*pComponent, "  ");
    }
}

void createAndSave(const std::string& zPath)
{
    // The broker holds the services that do the work, and must outlive its packages.
    const auto pBroker = client::createDesignBroker();
    const auto pDesign = client::createDesign(*pBroker);
    build(*pDesign);
    client::saveDesign(*pDesign, zPath);
    std::cout << "saved " << zPath << '\n';
}

void loadAndPrint(const std::string& zPath)
{
    const auto pBroker = client::createDesignBroker();
    const auto pDesign = client::loadDesign(*pBroker, zPath);
    print(*pDesign);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: design_tour DIR\n";
        return 2;
    }

    try {
        const std::filesystem::path directory = argv[1];
        std::filesystem::create_directories(directory);
        createAndSave(directory / "design.zel");
        loadAndPrint(directory / "design.zel");
    } catch (const std::exception& failure) {
        std::cerr << "design_tour: " << failure.what() << '\n';
        return 1;
    }
}
