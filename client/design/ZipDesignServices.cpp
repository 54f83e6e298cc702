/*
 * Loads design packages from ZIP files and writes them back. A load opens the file on a fresh
 * driver, indexes the components that relationships name, then those without a relationship, then
 * the thumbnail, and hands the driver to the package only at the end. A save prepares the driver,
 * writes the signatures, saves the root and then notifies the driver. The package's binding joins
 * the two directions: it holds the `FileLocator` that a load reads from and an update writes to.
 */
#include <veltrix/core/memory/Ownership.h>
#include <zel/client/Signing.h>
#include <zel/client/ZipDesignServices.h>
#include <zel/client/ZipRoot.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/RelationshipType.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/Component.h>
#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignPackageServiceBroker.h>

#include <algorithm>

namespace zel::client {
namespace {

using namespace infrastructure;
using logical::package::Part;
using logical::package::Relationship;

constexpr const char* kzSource = "client/design/ZipDesignServices";
constexpr Message kNoPackage{"The object is no design package.", "zel::client::designPackage", kzSource, 1};
constexpr Message kNoFile{"The locator names no file.", "zel::client::fileOf", kzSource, 4};
constexpr Message kNotBound{"The package is not bound to a file.", "zel::client::boundFile", kzSource, 2};
constexpr Message kNotLoaded{"The package is not loaded.", "zel::client::ZipStorageService::savePackage", kzSource, 3};

// A null pointer fails the cast just as a package of another class does, so both end in the same
// exception.
DesignPackage& designPackage(IDesignPackage* pIPackage)
{
    auto* pPackage = dynamic_cast<DesignPackage*>(pIPackage);
    if (!pPackage)
        raise<InvalidParameterException>(kNoPackage);
    return *pPackage;
}

const FileLocator& fileOf(const package::Locator* pLocator)
{
    const auto* pFile = dynamic_cast<const FileLocator*>(pLocator);
    if (!pFile)
        raise<InvalidParameterException>(kNoFile);
    return *pFile;
}

// The reference points into the package's binding and is good only until the package is bound
// anew.
const FileLocator& boundFile(const DesignPackage& package)
{
    if (!package.binding())
        raise<IllegalStateException>(kNotBound);
    return fileOf(package.binding()->locator());
}

// The token gets a locator of its own, so the caller's may be a temporary.
void bindTo(DesignPackage& package, const FileLocator& file)
{
    package.binding(new package::BindToken(new FileLocator(file.path())));
}

/// A driver whose root is not open yet.
std::unique_ptr<PackageDriver> emptyDriver(DesignPackage& package)
{
    // Both loading and unloading start from a new driver and leave the package's present one alone
    // until the new one is ready.
    auto pDriver = std::make_unique<PackageDriver>(package, package.broker());
    package.broker().requestLogicalPackageService().root(*pDriver);
    return pDriver;
}

/// The part of a component is named /class/name.
void indexComponent(PackageDriver& driver, const WideString& zURI, const WideString& zRelType, bool bInternal)
{
    const SharedPtr<Part> spPart = driver.logicalRoot()->part(zURI);
    // Only an internal target can be missing in this sense. An external one has no part here
    // either, but falls through to the warning below.
    if (!spPart && bInternal) {
        report::error(u"The part of the component [" + zURI + u"] is missing, so the component is skipped.");
        return;
    }
    // Exactly two slashes are wanted: `/Class/Component` has two, while `/Component` has one and
    // `/Class/Component.assets/part0` has three.
    if (!spPart || std::ranges::count(zURI, u'/') != 2 || Asset::keepsIdentity(spPart)) {
        report::warning(u"The component relationship to [" + zURI + u"] leads to no component and is skipped.");
        return;
    }
    // When several relationships lead to the same part, the first one makes the node and later
    // ones are passed over in silence.
    if (driver.findNode(ElementKey::asset(zURI)))
        return;

    // The order of the two `parse` calls matters: the first moves past the dated namespace, so
    // that the second yields the token after it as the element's spec.
    RelationshipType type(zRelType);
    type.parse(RelationshipType::eDatedNamespace);
    // The class is the text between the slashes: in `/Class/Component` the last slash is at 6, so
    // `substr(1, 5)` gives `Class`.
    const auto spComponent = makeShared<ComponentNode>(spPart, zURI.substr(1, zURI.rfind(u'/') - 1));
    spComponent->elementSpec(type.parse(RelationshipType::eNextToken));

    // An empty component has no folder in the file, but nothing else may take that folder's name.
    spComponent->bindAssetsFolder();
    driver.tagObject(zURI, driver.addNode(spComponent, *driver.networkRoot(), descriptor::kPackageToComponent));
}

/// A part at /class/name that holds contents in its folder is a component, even when the package's relationship to
/// it is gone. It is found as one and told of; the file stays as it is.
void indexUnheldComponents(PackageDriver& driver)
{
    const SharedPtr<logical::package::Root> spRoot = driver.logicalRoot();
    for (const SharedPtr<logical::package::Folder>& spClass : each(spRoot->folders(false))) {
        for (const SharedPtr<Part>& spPart : each(spClass->parts(false))) {
            // For a part `/Class/Component` the folder looked for below is
            // `/Class/Component.assets`.
            const WideString zURI = spPart->name();
            // Only a part that is none of these is read.
            if (driver.findNode(ElementKey::asset(zURI)) ||
                !spRoot->folder(zURI + FolderAsset::kzAssetsSuffix, false) || Asset::keepsIdentity(spPart))
                continue;
            report::error(u"The component [" + zURI +
                          u"] holds contents, but the package holds no relationship to it; it is found all the same.");
            // With no relationship to read the type from, one is made up from the class folder's
            // name. The component then takes the same path through `indexComponent` as any other.
            const WideString zClass = zURI.substr(1, zURI.rfind(u'/') - 1);
            indexComponent(driver, zURI,
                           RelationshipType::make(word::kzComponent, word::kzVersion, word::kzDesign, zClass), true);
        }
    }
}

// A thumbnail that cannot be used does not stop the load: the problem is reported and the package
// goes without one.
void indexThumbnail(PackageDriver& driver)
{
    const SharedPtr<logical::package::Root> spRoot = driver.logicalRoot();
    const SharedPtr<Part> spPart = spRoot->thumbnail();
    // No part can mean two things. A package without a thumbnail relationship passes silently; one
    // whose relationship leads nowhere is reported.
    if (!spPart) {
        // The relationship stays, to tell of it again.
        if (const auto spLink = spRoot->firstRelationship(uri::kzThumbnail))
            report::error(u"The package thumbnail [" + spLink->target() + u"] is missing, so the package has none.");
        return;
    }
    // Whatever is left out stays as it is stored.
    const WideString zLeftOut = u"The package thumbnail would be [" + spPart->name() + u"], which ";
    if (isCompanionPart(*spPart)) {
        report::error(zLeftOut + u"keeps what an asset has, so it is left out.");
        return;
    }
    try {
        if (const SharedPtr<Node::Handle> spNode = driver.thumbnailNode(spPart))
            driver.networkRoot()->connect(spNode, descriptor::kAssetToThumbnail);
        else
            report::error(zLeftOut + u"is no resource, so it is left out.");
    } catch (const Exception& failure) {
        report::error(zLeftOut + u"cannot be resolved, so it is left out: " + WideString(failure.what()));
    }
}

void write(DesignPackage& package, const FileLocator& file, PackageDriver::teServiceEvent eEvent)
{
    PackageDriver& driver = package.requireDriver();
    ZipRoot& root = ZipRoot::of(driver.logicalRoot());
    // A root that was never opened has no back end. `unloadPackage` leaves a package like that,
    // and saving it would replace a good file with an empty one.
    if (!root.backEnd())
        raise<IllegalStateException>(kNotLoaded);

    // The order is fixed. Signatures cover the parts as they are at that moment, so whatever
    // changes parts must come before them and the save right after. The driver is notified last,
    // so a save that throws is not announced.
    driver.prepare();
    writeSignatures(driver.logicalRoot());
    root.save(file.path());
    driver.notify(eEvent);
}

} // namespace

SharedPtr<logical::package::Root> ZipLogicalPackageService::createRoot() const
{
    return ZipRoot::create();
}

void ZipLoadingService::loadPackage(IDesignPackage* pIPackage, void*)
{
    DesignPackage& package = designPackage(pIPackage);
    // Held locally until the last statement: if opening or indexing throws, this driver is
    // destroyed and the package keeps the one it had.
    auto pDriver = emptyDriver(package);
    ZipRoot& root = ZipRoot::of(pDriver->logicalRoot());
    root.openFile(boundFile(package).path());

    for (const SharedPtr<Relationship>& spRelationship : root.relationshipList()) {
        if (RelationshipType::isSystemType(spRelationship->type(), word::kzComponent, word::kzDesign))
            indexComponent(*pDriver, spRelationship->target(), spRelationship->type(),
                           spRelationship->targetMode() == logical::package::eInternal);
    }
    // Must follow the loop above, since it recognises components already indexed by their nodes
    // and would otherwise report them as unrelated.
    indexUnheldComponents(*pDriver);
    indexThumbnail(*pDriver);
    package.driver(pDriver.release());
}

IDesignPackage* ZipLoadingService::loadPackage(const package::Locator* pLocator, const package::Semantics* pSemantics)
{
    const FileLocator& file = fileOf(pLocator);
    auto pPackage = own(
        broker()->createDesignPackageForLoad(new package::Semantics(pSemantics ? *pSemantics : package::Semantics())));
    // Binding comes first because the other overload takes the path from the binding. If that load
    // throws, `pPackage` frees the new package; `release` passes it to the caller only after
    // success.
    bindTo(designPackage(pPackage.get()), file);
    loadPackage(pPackage.get(), nullptr);
    return pPackage.release();
}

void ZipLoadingService::unloadPackage(IDesignPackage* pIPackage, void*)
{
    // The binding is left in place, so the package can be loaded again from the same file.
    DesignPackage& package = designPackage(pIPackage);
    package.driver(emptyDriver(package).release());
}

void ZipStorageService::savePackage(IDesignPackage* pIPackage, const package::Locator* pLocator)
{
    if (!pLocator)
        return updatePackage(pIPackage);

    DesignPackage& package = designPackage(pIPackage);
    // Checked before writing, so a locator of the wrong kind fails with no file touched.
    const FileLocator& file = fileOf(pLocator);
    write(package, file, PackageDriver::eSaved);
    // Reached only after a successful write. A package loaded from `a.zel` and saved to `b.zel`
    // stays bound to `a.zel`, and a later update goes there.
    if (!package.binding())
        bindTo(package, file);
}

void ZipStorageService::updatePackage(IDesignPackage* pIPackage)
{
    DesignPackage& package = designPackage(pIPackage);
    write(package, boundFile(package), PackageDriver::eUpdated);
}

} // namespace zel::client
