#pragma once

// For programs that link Zel::client.

#include "support/Reports.h"
#include "support/ZipFixture.h"

#include <veltrix/core/EachOwned.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/client/DesignServices.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/infrastructure/PackageDriver.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zel::test {

using Names = std::vector<std::string>;

/// Replaces all the bytes of a resource.
inline void writeResource(IDesignResource& resource, std::string_view zBytes)
{
    const auto pWriter = own(resource.createDataWriter());
    ASSERT_TRUE(pWriter && pWriter->open() && pWriter->writeAll(zBytes.data(), zBytes.size()) && pWriter->close());
}

/// All the bytes of a resource.
inline std::string readResource(IDesignResource& resource)
{
    const auto pReader = own(resource.createDataReader());
    const bool bOpen = pReader && pReader->open();
    EXPECT_TRUE(bOpen) << resource.URI() << " cannot be read";
    return bOpen ? core::io::readToEnd(*pReader) : std::string();
}

inline std::unique_ptr<IDesignResource> addResource(IDesignFolder& folder, const WideString& zName,
                                                    std::string_view zBytes = {},
                                                    const WideString& zType = u"text/plain")
{
    auto pResource = own(folder.createResource(zName, zType, static_cast<std::int64_t>(zBytes.size())));
    writeResource(*pResource, zBytes);
    return pResource;
}

/// Takes over an enumeration of components, segments, folders or resources, and answers their names in its order.
template <class Enumeration>
Names namesOf(Enumeration* pEnumeration)
{
    Names names;
    for (const auto& pElement : eachOwned(pEnumeration))
        names.push_back(pElement->name().utf8());
    return names;
}

/// The asset of a URI as an `Interface`. When there is none the test ends.
template <class Interface = IDesignResource>
std::unique_ptr<Interface> assetAt(IDesignPackage& package, const WideString& zURI)
{
    auto pAsset = own(package.URIToAsset(zURI));
    if (!dynamic_cast<Interface*>(pAsset.get()))
        throw std::runtime_error("no such asset: " + zURI.utf8());
    return own(dynamic_cast<Interface*>(pAsset.release()));
}

inline infrastructure::PackageDriver& driverOf(IDesignPackage& package)
{
    return *dynamic_cast<DesignPackage&>(package).driver();
}

/// The names of all parts of a package, sorted.
inline Names partNames(Root& root)
{
    Names names;
    for (const SharedPtr<Part>& spPart : root.partList(true))
        names.push_back(spPart->name().utf8());
    std::ranges::sort(names);
    return names;
}

/// Starts with a broker that has every service, a new package, and a place for its file.
class DesignFixture : public testing::Test {
protected:
    void save() { client::saveDesign(*pPackage, zPath); }

    /// Puts in the place of package and broker what a later process would have after loading the file.
    void load()
    {
        pPackage.reset();
        pBroker = client::createDesignBroker();
        pPackage = client::loadDesign(*pBroker, zPath);
    }

    void reload()
    {
        save();
        load();
    }

    std::unique_ptr<IDesignComponent> addComponent(const WideString& zName = u"c", const WideString& zClass = u"K")
    {
        return own(pPackage->createComponent(zName, zClass));
    }

    std::unique_ptr<IDesignComponent> component(const WideString& zName = u"c", const WideString& zClass = u"K")
    {
        return assetAt<IDesignComponent>(*pPackage, u"/" + zClass + u"/" + zName);
    }

    /// The package's logical side.
    SharedPtr<Root> root() { return driverOf(*pPackage).logicalRoot(); }

    const ScratchDirectory directory;
    const std::string zPath = directory / "design.zel";
    std::unique_ptr<DesignPackageServiceBroker> pBroker = client::createDesignBroker();
    std::unique_ptr<IDesignPackage> pPackage = client::createDesign(*pBroker);
};

} // namespace zel::test
