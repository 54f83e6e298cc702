// A package file, loaded as a design: everything in it is used, some of it changed, and the whole saved again.

#include "fuzz/support/DataWalk.h"
#include "fuzz/support/Design.h"
#include "fuzz/support/MetadataWalk.h"
#include "fuzz/support/PackageFile.h"
#include "fuzz/support/Samples.h"
#include "fuzz/support/Target.h"
#include "support/Signer.h"

#include <veltrix/package/driver/IDriverFrontEnd.h>
#include <zel/design/metadata/IDesignPackageProperties.h>
#include <zel/design/services/IDesignComponentService.h>

namespace zel::test {
namespace {

using data::IDataFrontEnd;
using veltrix::platform::package::driver::IDriverFrontEnd;

constexpr const char16_t* kzLink = u"urn:link";

// Works for any enumeration whose items have a URI, so resources and segments share it. The items
// are held by eachOwned() while they are visited.
template <class Enumeration>
void enumerate(Enumeration* pEnumeration)
{
    for (const auto& pAsset : eachOwned(pEnumeration))
        pAsset->URI();
}

/// Of the package, or of an asset.
template <class Source>
void walkLinks(Source& source)
{
    // The two lookups are attempted apart, so that a failure in the first does not keep the second
    // from running.
    attempt([&] { enumerate(source.enumerateRelatedResources()); });
    attempt([&] { enumerate(source.findRelatedSegmentByType(kzLink)); });
}

// What resources, folders and components have in common as assets. Each use has its own attempt,
// so that one damaged aspect, say a thumbnail, does not hide the others from the run.
void walkCommon(IDesignPackage& package, IDesignAsset& asset)
{
    walkLinks(asset);
    attempt([&] { own(package.URIToAsset(asset.URI())).reset(); });
    attempt([&] { own(asset.thumbnail()).reset(); });
    attempt([&] { asset.compression(); });
    attempt([&] { walkReferences(asset); });
    // Metadata is optional in both formats. The table is asked for only where mapped() says that
    // the asset has some, and a null table is passed over.
    for (const auto eType : {IDataFrontEnd::eUserXML, IDataFrontEnd::eUserBinary}) {
        attempt([&] {
            if (const auto pTable =
                    own(IDataFrontEnd::mapped(&asset, eType) ? IDataFrontEnd::toplevel(&asset, eType) : nullptr))
                walkTable(*pTable);
        });
    }
}

// Recurses through folders and segments alike, both of which arrive here as folders. Only those
// that are assets too get the common walk, the identifier and the typed view.
void walkFolder(IDesignPackage& package, IDesignFolder& folder)
{
    if (auto* pAsset = dynamic_cast<IDesignAsset*>(&folder)) {
        walkCommon(package, *pAsset);
        attempt([&] { pAsset->guid(); });
        attempt([&] {
            // The resource found is only a test for typed content and is released at the end of
            // the condition. A folder without core.xml is not handed to the driver front end.
            if (const auto spTyped =
                    own(folder.findResource(u"core.xml")) ? IDriverFrontEnd::GetAsset(pAsset) : nullptr)
                walkAsset(*spTyped);
        });
    }
    for (const auto& pResource : eachOwned(folder.enumerateResources())) {
        // The content is read before walkCommon() goes on to the properties, and a stream that
        // fails to decode ends only this attempt.
        attempt([&] { drain(*own(pResource->createDataReader())); });
        attempt([&] { pResource->length(); });
        walkCommon(package, *pResource);
    }
    for (const auto& pFolder : eachOwned(folder.enumerateFolders()))
        attempt([&] { walkFolder(package, *pFolder); });
    for (const auto& pSegment : eachOwned(folder.enumerateSegments()))
        attempt([&] { walkFolder(package, *pSegment); });
}

// Signatures are validated before anything is changed, so that they are checked against the
// package as it was loaded. The title is changed right after, which gives the later save something
// new to write.
void walkPackage(DesignPackageServiceBroker& broker, IDesignPackage& package)
{
    attempt([&] {
        for (const auto& pSignature : eachOwned(package.enumerateSignatures()))
            pSignature->validate();
    });
    attempt([&] { own(package.getPackageProperties())->title(u"changed"); });
    attempt([&] { own(package.packageThumbnail()).reset(); });
    walkLinks(package);

    for (const auto& pComponent : eachOwned(package.enumerateComponents())) {
        // Unlocking goes before the walk of the same component, so that its resources can be read
        // as plain content. If it fails, for instance because the input names another key, the
        // component is still walked as it is.
        attempt([&] {
            if (pComponent->isProtected())
                broker.requestSecurityService()->unprotectAsset(pComponent.get(), fixedKeyProxy().data(),
                                                                IDesignSecurityService::eUnlock);
        });
        attempt([&] { walkFolder(package, *pComponent); });
    }
    attempt([&] { own(package.findResourceByGUID(ZELUUID())).reset(); });
}

// Leaves both designs without the components that could be destroyed, so it has to be the last use
// of the package.
void moveAndDestroy(DesignPackageServiceBroker& broker, IDesignPackage& package)
{
    const auto pOther = client::createDesign(broker);
    IDesignComponentService& components = *broker.requestComponentService();
    // A component whose move fails stays behind in the package, and the next one is still tried.
    for (const auto& pComponent : eachOwned(package.enumerateComponents()))
        attempt([&] { components.moveComponent(pOther.get(), pComponent.get()); });
    // Both holders are gone through: the other design for the components that moved, the package
    // for those that did not.
    for (IDesignPackage* pHolder : {pOther.get(), &package}) {
        for (const auto& pComponent : eachOwned(pHolder->enumerateComponents()))
            attempt([&] { components.destroyComponent(pComponent.get()); });
    }
}

// Builds a segment inside a folder of the component, with one resource in it, and then links,
// thumbnails and a creation time that refer to these parts. The segment and the resource must
// exist first, as the relationships point at them.
void addStructure(const Design& design)
{
    const auto pSegment = own(own(design.pComponent->createFolder(u"f"))->createSegment(u"s"));
    const auto pResource = addResource(*pSegment, u"r.txt", std::string(100, 'r'));
    pResource->guid();
    design.pComponent->addRelationship(pSegment.get(), kzLink);
    design.pPackage->addRelationship(pResource.get(), kzLink);
    design.pComponent->thumbnail(pResource.get());
    design.pPackage->packageThumbnail(own(design.pPackage->createThumbnail(u"image/png")).get());
    own(design.pPackage->getPackageProperties())->created(core::W3CTime(u"2008-01-31T17:45:30Z"));
}

void addMetadata(const Design& design)
{
    // Collections go into the default table and one string into the binary table, so that a single
    // sample carries both formats, along with a reference.
    addCollections(*design.table());
    own(design.table(IDataFrontEnd::eUserBinary)->createPrimitive(u"p", IDesignProperty::eString)).reset();
    addReference(*design.pComponent);
}

// Both additions work on the same typed view of the component, which the driver front end gives.
void addTypedContent(const Design& design)
{
    const auto spAsset = IDriverFrontEnd::GetAsset(design.pComponent.get());
    addScene(*spAsset);
    addConnections(*spAsset);
}

void protect(const Design& design)
{
    // The resource is added before the component is protected, so that there is content for the
    // cipher to work on.
    addResource(*design.pComponent, u"secret", "secret");
    design.security().protectAsset(design.pComponent.get(), fixedKeyProxy().data(), core::crypto::eAES256,
                                   core::crypto::eCBC);
}

void sign(const Design& design)
{
    const Signer signer;
    design.security().sign(design.security().createPackagePolicy(design.pPackage.get()), signer.spKey,
                           signer.spCertificate, {});
}

} // namespace

// Each sample is built in a design of its own, saved to disk and turned into a listing. The keys
// are the names in the table, which also serve as the file names.
Seeds seeds()
{
    constexpr std::pair<const char*, void (*)(const Design&)> kSamples[] = {{"structure", addStructure},
                                                                            {"metadata", addMetadata},
                                                                            {"typed", addTypedContent},
                                                                            {"protected", protect},
                                                                            {"signed", sign}};

    // Has to outlive the loop, as the file of the first sample is read once more for the ZIP
    // seeds.
    const ScratchDirectory directory;
    Seeds seeds;
    for (const auto& [zName, build] : kSamples) {
        // A fresh design for each sample keeps the features apart: the signed one, for example,
        // holds no protected component.
        const Design design;
        build(design);
        client::saveDesign(*design.pPackage, directory / zName);
        seeds[zName] = PackageFile::listingOf(directory / zName);
    }
    // The name must match an entry of kSamples, since this reads the file that the loop saved
    // under it.
    seeds.merge(zipSeeds(directory / "structure"));
    return seeds;
}

// A package that does not load ends the run without a complaint, as most changed inputs may be
// refused.
void fuzz(std::string_view zInput)
{
    const PackageFile file(zInput);
    const auto pBroker = client::createDesignBroker();
    std::unique_ptr<IDesignPackage> pPackage;
    if (!attempt([&] { pPackage = client::loadDesign(*pBroker, file.path()); }))
        return;

    attempt([&] { walkPackage(*pBroker, *pPackage); });
    // Saving is tried even if the walk stopped early, and may itself fail. Only when it succeeds
    // must the copy load, so the requirement is on what the library wrote and not on the input.
    if (attempt([&] { client::saveDesign(*pPackage, file.copyPath()); }))
        require(attempt([&] { std::ignore = client::loadDesign(*pBroker, file.copyPath()); }), "what was saved loads");
    attempt([&] { moveAndDestroy(*pBroker, *pPackage); });
}

} // namespace zel::test
