// The preparation of a package's logical parts for a save.

#include "design/package/infrastructure/SavePreparation.h"

#include "design/package/infrastructure/DriverAttachments.h"
#include "design/package/infrastructure/PackageGuid.h"
#include "design/package/metadata/schema/Set.h"
#include "design/package/signatures/infrastructure/ComponentParts.h"
#include "design/package/signatures/infrastructure/PackageSignatures.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/infrastructure/Component.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Root.h>

#include <unordered_set>

namespace zel::infrastructure {
namespace {

using logical::package::Part;

// The function and path of the message name the operation that first raised it, as clients match it in logs.
constexpr Message kOpenStream{
    "\nAttempting to store asset with open file stream.\nAsset path: ", "zel::DesignAssetService::prepare",
    "src/design/package/services/infrastructure/DesignAssetService", 1496};

constexpr Message kAddedWhileLocked{"Content was added to a locked component; unlock it before saving: ",
                                    "zel::DesignSecurityService::_prepareLockedComponent",
                                    "src/design/package/services/infrastructure/DesignSecurityService", 742};

/// Whether a metadata document holds no more than the empty tables that reading it has made.
bool isBlank(data::IDataStore& store)
{
    const auto guard = store.guard();
    const data::Metadata::Root document(store);
    for (std::uint32_t n = 0; n < document.count(); ++n) {
        const data::Offset nMember = document.offsetAt(n);
        const data::Record::Kind eKind = data::Record::kindAt(store, nMember);
        if (eKind != data::Record::Kind::eTable && eKind != data::Record::Kind::eContainer)
            return false;
        if (const data::Metadata::Set member(store, nMember); member.count() != 0 || member.nameCount() != 0)
            return false;
    }
    return true;
}

/// The same for a metadata part. One whose document is not mapped can only be judged by its size.
bool isBlank(Part& metadata, PackageDriver& driver)
{
    const auto pAsset = own(driver.URIToAsset(metadata.name()));
    data::IDataStore* pDocument = data::IDataFrontEnd::get(IDesignResource::Cast(pAsset.get()));
    return pDocument ? isBlank(*pDocument) : metadata.size() == 0;
}

/// Throws `IllegalStateException` when a locked component has gained content, which could only be stored in the clear.
void prepareLockedComponent(PackageDriver& driver, const SharedPtr<Node::Handle>& spNode)
{
    // The contents are prepared already. With this, every change shows in a part.
    Component& component = *spNode->as<Component>();
    driver.attachments().beforeSave(component);

    PartList parts;
    try {
        parts = protectableParts(driver, spNode);
    } catch (const Exception& failure) {
        // Contents that cannot be listed were never loaded, so none of them can have changed.
        if (!dynamic_cast<const IOException*>(&failure) && !dynamic_cast<const SideEffectException*>(&failure))
            throw;
        report::warning(component.URI() + u" is saved as stored, since its contents cannot be listed: " +
                        WideString(failure.what()));
        return;
    }
    std::unordered_set<const Part*> metadata;
    for (const SharedPtr<Part>& spPart : parts) {
        // A part whose relationships cannot be read has no metadata that could have been changed.
        try {
            for (const SharedPtr<Part>& spMetadata : metadataParts(*spPart))
                metadata.insert(spMetadata.get());
        } catch (const IOException&) {
        }
    }

    for (const SharedPtr<Part>& spPart : parts) {
        const bool bExposed = (spPart->isChanged() || spPart->isModified()) && !spPart->isProtected();
        if (bExposed && !(metadata.contains(spPart.get()) && isBlank(*spPart, driver)))
            raise<IllegalStateException>(kAddedWhileLocked, spPart->name());
    }
}

/// The nodes below a folder that the network holds, each folder before what it holds.
NodeList nodesBelow(Node::Handle& top)
{
    NodeList nodes;
    const auto addChildren = [&](Node::Handle& folder) {
        for (SharedPtr<Node::Handle>& spChild : childNodes(folder)) {
            if (spChild->isAlive())
                nodes.push_back(std::move(spChild));
        }
    };
    addChildren(top);
    for (std::size_t nIndex = 0; nIndex < nodes.size(); ++nIndex) {
        if (nodes[nIndex]->as<Folder>())
            addChildren(*nodes[nIndex]);
    }
    return nodes;
}

} // namespace

void prepareForSave(PackageDriver& driver, Asset& asset)
{
    const SharedPtr<logical::package::Part> spPart = asset.part();
    const auto spSource = spPart ? spPart->currentSource() : nullptr;
    if (spSource && spSource->isBusy())
        raise<PreconditionException>(kOpenStream, spPart->name() + u'\n');
    driver.attachments().beforeSave(asset);
}

void prepareContentsForSave(PackageDriver& driver, Node::Handle& folder)
{
    const NodeList nodes = nodesBelow(folder);
    for (auto spNode = nodes.rbegin(); spNode != nodes.rend(); ++spNode) {
        if (Asset* pAsset = (*spNode)->as<Asset>().get())
            prepareForSave(driver, *pAsset);
    }
}

void SavePreparation::run()
{
    _guid.prepare(_driver.logicalRoot().get());
    for (const SharedPtr<Node::Handle>& spNode : outNodes(*_driver.networkRoot(), descriptor::kPackageToComponent))
        _prepareComponent(spNode);
    _driver.signatures().prepare();
}

void SavePreparation::_prepareComponent(const SharedPtr<Node::Handle>& spNode)
{
    Component& component = *spNode->as<Component>();
    // Its contents cannot have loaded, and stored relationships that cannot be read cannot have changed. Those that
    // nothing has looked at cannot have changed either, and are not read for this.
    try {
        if (component.part()->relationshipsTouched())
            component.part()->relationshipList();
    } catch (const IOException& failure) {
        report::error(u"The component [" + component.URI() +
                      u"] is saved as it is stored, since its relationships cannot be read: " + failure.message());
        return;
    }

    prepareContentsForSave(_driver, *spNode);
    bool bProtected = false;
    try {
        bProtected = component.isProtected();
    } catch (const IOException& failure) {
        // Nothing of the component itself can have changed without them, so it goes out as it is stored.
        report::error(u"The component [" + component.URI() +
                      u"] is saved as it is stored, since its relationships cannot be read: " +
                      WideString(failure.what()));
        return;
    }
    if (!bProtected) {
        prepareForSave(_driver, component);
        return;
    }

    if (!component.passwordProxy()) {
        prepareLockedComponent(_driver, spNode);
        report::information(component.name() + u" was skipped since it is protected but unaltered");
        return;
    }
    // Protecting is the security service's, with the provider of ciphers that the client gave it.
    prepareForSave(_driver, component);
    ServiceHelper::securityService(_driver.broker())._prepareProtectedComponent(_driver, spNode);
}

} // namespace zel::infrastructure
