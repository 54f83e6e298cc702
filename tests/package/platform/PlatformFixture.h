/*
 * Gives the platform tests a fixture with a new package, a scratch file to save it to and a record
 * of what was reported, plus short helpers to build and read assets and resources. A test usually
 * fills the package, calls reload() or load() to get it back through a new broker, and compares
 * what it then finds. Each load replaces both broker and package, so assets and resources taken
 * before it belong to the old package and have to be fetched again.
 */
#pragma once

#include "support/Reports.h"
#include "support/ScratchDirectory.h"

#include <veltrix/package/framework/Properties.h>
#include <veltrix/package/infrastructure/v1/Package.h>
#include <zel/client/PlatformBroker.h>
#include <zel/logical/package/Root.h>

#include <vector>

namespace zel::test {

namespace data = veltrix::platform::data;
namespace platform = veltrix::platform::package;

using data::framework::getString;
using data::framework::setString;
using data::type::xref::v1::IXRef;
using platform::IAsset;
using platform::IDataAsset;
using platform::IDataResource;
using platform::IPackage;
using platform::IResource;
using platform::Semantics;
using Names = std::vector<std::string>;

inline data::IContainer* containerOf(data::IType& object)
{
    return object.typeInfo()->container();
}

inline SharedPtr<IAsset> addAsset(IDataAsset& parent, const WideString& zTag)
{
    SharedPtr<IDataAsset> spAsset;
    EXPECT_TRUE(parent.createAsset(spAsset, zTag, {})) << zTag;
    return dynamicCast<IAsset>(spAsset);
}

// Does not check whether the asset was found, so a caller that dereferences the result relies on
// the tag being there.
inline SharedPtr<IAsset> subAsset(IDataAsset& parent, const WideString& zTag)
{
    SharedPtr<IDataAsset> spAsset;
    parent.asset(spAsset, zTag);
    return dynamicCast<IAsset>(spAsset);
}

inline SharedPtr<IResource> resourceOf(IDataAsset& asset, const WideString& zTag)
{
    SharedPtr<IDataResource> spResource;
    asset.resource(spResource, zTag);
    return dynamicCast<IResource>(spResource);
}

inline void write(IDataResource& resource, std::string_view zBytes)
{
    SharedPtr<IDataWriter> spWriter;
    // The writer has to be opened before and closed after the bytes go in. The chain stops at the
    // first step that fails, and the failure is recorded without ending the test.
    EXPECT_TRUE(resource.writer(spWriter) && spWriter->open() && spWriter->writeAll(zBytes.data(), zBytes.size()) &&
                spWriter->close());
}

inline SharedPtr<IResource> addResource(IDataAsset& asset, const WideString& zTag, const WideString& zName,
                                        std::string_view zBytes)
{
    SharedPtr<IDataResource> spResource;
    if (asset.createResource(spResource, zTag, zName, u"text/plain", {}))
        write(*spResource, zBytes);
    // Looks at the pointer and not at the result of createResource(), and names the tag so that a
    // failure can be told from others in the same test.
    EXPECT_TRUE(spResource) << zTag;
    return dynamicCast<IResource>(spResource);
}

inline std::string bytesOf(IDataAsset& asset, const WideString& zTag)
{
    const SharedPtr<IResource> spResource = resourceOf(asset, zTag);
    SharedPtr<IDataReader> spReader;
    // A marker instead of an empty string, so that a resource that cannot be read is not taken for
    // one with no bytes.
    return spResource && spResource->reader(spReader) && spReader->open() ? core::io::readToEnd(*spReader)
                                                                          : "(unreadable)";
}

// Lists the direct children only, in the order of the enumeration. Without an enumeration the list
// is empty, just as for a parent without assets.
inline Names assetPaths(IDataAsset& parent)
{
    Names paths;
    if (SharedPtr<IEnumeration<SharedPtr<IDataAsset>>> spAssets; parent.assets(spAssets))
        for (; spAssets->valid(); spAssets->next())
            paths.push_back(dynamicCast<IAsset>(spAssets->current())->path().utf8());
    return paths;
}

inline Names resourceNames(IDataAsset& asset)
{
    Names names;
    if (SharedPtr<IEnumeration<SharedPtr<IDataResource>>> spResources; asset.resources(spResources))
        for (; spResources->valid(); spResources->next())
            names.push_back(dynamicCast<IResource>(spResources->current())->partName().utf8());
    return names;
}

/// Starts with a new platform package, and a place for its file.
class PlatformFixture : public testing::Test {
protected:
    PlatformFixture() { start(); }

    /// Replaces the package by a new one, from a new broker.
    void start(const Semantics& semantics = {}, const client::PlatformOptions& options = {})
    {
        // The old package goes before its broker is replaced, so the fixture does not keep a
        // package whose broker it has already let go.
        spPackage.reset();
        spBroker = makeShared<client::PlatformBroker>(options);
        EXPECT_TRUE(spBroker->open(spPackage, semantics));
    }

    SharedPtr<platform::services::ILoadingService> loadingService() const
    {
        SharedPtr<platform::services::ILoadingService> spLoading;
        spBroker->requestLoadingService(spLoading);
        return spLoading;
    }

    /// Replaces the package by what a new broker finds in the file.
    bool load(const Semantics& semantics = {Semantics::eReadWrite, 0}, const client::PlatformOptions& options = {})
    {
        // Dropping the old package first discards edits that were not saved and ends its use of
        // the file before the new broker opens it.
        spPackage.reset();
        spBroker = makeShared<client::PlatformBroker>(options);
        return loadingService()->load(spPackage, spLocator, semantics);
    }

    // If the save fails nothing is loaded, and the current package stays in place.
    bool reload(const Semantics& semantics = {Semantics::eReadWrite, 0})
    {
        return spPackage->save(spLocator) && load(semantics);
    }

    platform::infrastructure::v1::Package& concrete() const
    {
        // The cast to a reference throws std::bad_cast if the package is of another class, so a
        // test fails here instead of going on with a null pointer. A package must be present.
        return dynamic_cast<platform::infrastructure::v1::Package&>(*spPackage);
    }
    platform::Database& database() const { return *concrete().database(); }
    platform::Root& root() const { return *concrete().logicalroot(); }

    /// The code of the first report with exactly that text; -1 when there is none.
    int codeOf(std::string_view zText) const
    {
        for (const Reports::Report& report : reports.all())
            if (report.zText == zText)
                return report.nCode;
        return -1;
    }

    // The order of the members matters. Each is built from those above it: the path needs the
    // directory, and the locator needs the path. Destruction runs backwards, so package and broker
    // go first, while the directory and the reports they may still use exist.
    Reports reports;
    const ScratchDirectory directory;
    const std::string zPath = directory / "package.zel";
    const SharedPtr<client::FileLocator> spLocator = makeShared<client::FileLocator>(zPath);
    SharedPtr<platform::ServiceBroker> spBroker;
    SharedPtr<IPackage> spPackage;
};

} // namespace zel::test
