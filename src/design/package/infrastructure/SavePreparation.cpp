// The preparation of a package's logical parts for a save.

#include "design/package/infrastructure/SavePreparation.h"

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/DriverAttachments.h"
#include "design/package/infrastructure/PackageGuid.h"
#include "design/package/signatures/infrastructure/PackageSignatures.h"

#include <zel/design/infrastructure/Component.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

// The function and path of the message name the operation that first raised it, as clients match it in logs.
constexpr Message kOpenStream{
    "\nAttempting to store asset with open file stream.\nAsset path: ", "zel::DesignAssetService::prepare",
    "src/design/package/services/infrastructure/DesignAssetService", 1496};

/// The nodes below a folder that the network holds, each folder before what it holds.
NodeList nodesBelow(Node::Handle& top)
{
    using namespace descriptor;
    NodeList nodes;
    const auto addChildren = [&](Node::Handle& folder) {
        for (const RelationshipDescriptor* pFilter : {&kFolderToResource, &kFolderToFolder, &kFolderToSegment}) {
            for (SharedPtr<Node::Handle>& spChild : outNodes(folder, *pFilter)) {
                if (spChild->isAlive())
                    nodes.push_back(std::move(spChild));
            }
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

    // Protection is the security service's, with the provider of ciphers that the client gave it.
    BoundaryComponent boundary(_driver.package(), spNode, _driver.broker());
    if (!component.passwordProxy()) {
        DesignSecurityService::prepareLockedComponent(boundary);
        report::information(component.name() + u" was skipped since it is protected but unaltered");
        return;
    }
    prepareForSave(_driver, component);
    ServiceHelper::securityService(_driver.broker())._prepareProtectedComponent(boundary);
}

} // namespace zel::infrastructure
