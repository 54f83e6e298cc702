#include "design/package/services/infrastructure/ElementTree.h"

#include "design/package/infrastructure/AssetResolver.h"
#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/DriverAttachments.h"
#include "design/package/infrastructure/NodeIndex.h"
#include "design/package/infrastructure/PackageThumbnails.h"
#include "design/package/infrastructure/StoredContents.h"
#include "design/package/services/infrastructure/ClassFolder.h"
#include "design/package/services/infrastructure/EnclosingContents.h"

#include <zel/design/RelationshipType.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <unordered_set>

namespace zel::infrastructure {
namespace {

using logical::package::Part;
using logical::package::Relationship;

const Message& busyMessage(const AbstractBoundary& element)
{
    switch (element.asset() ? element.asset()->elementType() : RelationshipDescriptor::eFolder) {
    case RelationshipDescriptor::eFolder:
        return kFolderBusy;
    case RelationshipDescriptor::eComponent:
        return kComponentBusy;
    case RelationshipDescriptor::eSegment:
        return kSegmentBusy;
    default:
        return kResourceBusy;
    }
}

/// A load of the owner that came later could bring a destroyed element back, and one under way could miss it.
void loadHolder(AbstractBoundary& element)
{
    const SharedPtr<Node::Handle> spHolder = parentNode(*element.handle());
    if (spHolder && spHolder->as<Folder>())
        loadEnclosingContents(element.driver(), spHolder);
}

/// Whether a part lies beside another and has that one's name with a suffix. A stored relationship may lead anywhere,
/// and must not make one asset take another along.
bool isNamedAfter(const WideString& zName, const WideString& zOwnerName)
{
    return zName.startsWith(zOwnerName + u'.') && zName.find(u'/', zOwnerName.length()) == WideString::npos;
}

bool leadsToCompanion(const SharedPtr<Relationship>& spRelationship)
{
    return spRelationship->type() == uri::kzPassword ||
           RelationshipType::isSystemType(spRelationship->type(), word::kzGuid, word::kzDesign);
}

} // namespace

ElementTree::ElementTree(AbstractBoundary& top, teExtent eExtent, teAccess eAccess)
    : _driver(top.driver()), _eExtent(eExtent), _eAccess(eAccess)
{
    if (eExtent == eWhole)
        loadHolder(top);

    if (eExtent == eContents) {
        loadEnclosingContents(_driver, top.handle());
        _addChildren(*top.handle(), knNoParent);
    } else {
        _add(top.handle(), knNoParent);
    }
    top.requireAlive();
    if (!top.folder())
        _addMetadataBesideTop();

    for (std::size_t nIndex = 0; nIndex < _elements.size(); ++nIndex) {
        AbstractBoundary& element = *_elements[nIndex].pBoundary;
        if (element.folder())
            _addChildren(*element.handle(), nIndex);
    }
}

void ElementTree::_add(const SharedPtr<Node::Handle>& spNode, std::size_t nParent)
{
    std::unique_ptr<AbstractBoundary> pElement = makeBoundary(_driver, spNode);
    if (_eExtent != eInNetwork && pElement->asset())
        loadEnclosingContents(_driver, spNode);

    // Claimed before its children are listed, so that none can come after them.
    if (_eAccess == eClaim && pElement->isAlive())
        _claims.emplace_back(_driver, pElement->key(), eDestroying, busyMessage(*pElement));
    if (pElement->isAlive())
        _elements.push_back({std::move(pElement), nParent});
}

void ElementTree::_addChildren(Node::Handle& folder, std::size_t nParent)
{
    for (const SharedPtr<Node::Handle>& spChild : childNodes(folder))
        _add(spChild, nParent);
}

void ElementTree::_addMetadataBesideTop()
{
    // A document is a resource, and can have documents of its own.
    std::unordered_set<WideString> seen;
    for (std::size_t nIndex = 0; nIndex < _elements.size(); ++nIndex) {
        const SharedPtr<Part> spPart = _elements[nIndex].pBoundary->asset()->part();
        if (!spPart)
            continue;
        for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipList()) {
            const WideString zTarget = spRelationship->target();
            if (!isMetadataRelationship(spRelationship->type()) || !isNamedAfter(zTarget, spPart->name()) ||
                !seen.insert(zTarget).second)
                continue;
            if (const SharedPtr<Node::Handle> spNode = _driver.resolver().resolve(zTarget);
                spNode && spNode->as<Resource>())
                _add(spNode, knNoParent);
        }
    }
}

std::vector<WideString> ElementTree::partNames() const
{
    std::vector<WideString> names;
    for (const Element& element : _elements) {
        const SharedPtr<Part> spPart = element.pBoundary->asset() ? element.pBoundary->asset()->part() : nullptr;
        if (!spPart)
            continue;
        names.push_back(spPart->name());
        for (const char16_t* zSuffix : {u".guid", u".pwd"}) {
            WideString zName = spPart->name() + zSuffix;
            if (std::ranges::any_of(spPart->relationshipsTo(zName), leadsToCompanion))
                names.push_back(std::move(zName));
        }
    }
    return names;
}

void ElementTree::destroy()
{
    // Reading stored relationships can fail, so that comes before any change.
    const std::vector<WideString> parts = partNames();
    forEachAsset([&](IDesignAsset& asset) { _driver.attachments().beforeDestroy(asset); });

    const auto spRoot = _driver.logicalRoot();
    for (std::size_t nIndex = _elements.size(); nIndex-- > 0;) {
        AbstractBoundary& boundary = *_elements[nIndex].pBoundary;
        if (boundary.asset())
            _eraseAsset(boundary);
        else
            boundary.handle()->erase();

        if (const auto spFolder = boundary.folder() ? boundary.folder()->logicalFolder() : nullptr) {
            boundary.folder()->setLogicalFolder({});
            _driver.nodes().unfile(ElementKey::folder(spFolder->name()));
            spRoot->removeFolder(spFolder->name());
        }
    }

    // A part takes with it the relationships that lead to it, whoever has them.
    for (const WideString& zName : parts)
        spRoot->removePart(zName);

    if (const auto* pComponent =
            _elements.empty() ? nullptr : dynamic_cast<Component*>(_elements[0].pBoundary->asset()))
        ClassFolder(_driver, pComponent->className()).removeIfEmpty();
}

void ElementTree::_eraseAsset(AbstractBoundary& boundary)
{
    Asset& asset = *boundary.asset();
    const NodeList thumbnails = outNodes(*boundary.handle(), descriptor::kAssetToThumbnail);

    _driver.nodes().forgetGuid(asset);
    _driver.nodes().unfile(ElementKey::asset(asset.URI()));
    boundary.handle()->erase();
    asset.part({});

    for (const SharedPtr<Node::Handle>& spThumbnail : thumbnails)
        _driver.thumbnails().release(*spThumbnail);
}

NodeList loadedNodes(PackageDriver& driver, const SharedPtr<Node::Handle>& spTop)
{
    NodeList nodes;
    const auto add = [&](const SharedPtr<Node::Handle>& spNode) {
        if (spNode->as<Asset>())
            loadEnclosingContents(driver, spNode);
        if (spNode->isAlive())
            nodes.push_back(spNode);
    };
    add(spTop);
    for (std::size_t nIndex = 0; nIndex < nodes.size(); ++nIndex) {
        if (nodes[nIndex]->as<Folder>()) {
            for (const SharedPtr<Node::Handle>& spChild : childNodes(*nodes[nIndex]))
                add(spChild);
        }
    }
    return nodes;
}

std::unique_ptr<AbstractBoundary> makeBoundary(PackageDriver& driver, const SharedPtr<Node::Handle>& spNode)
{
    if (spNode->as<Resource>())
        return std::make_unique<BoundaryResource>(driver.package(), spNode, driver.broker());
    if (spNode->as<Segment>())
        return std::make_unique<BoundarySegment>(driver.package(), spNode, driver.broker());
    if (spNode->as<Component>())
        return std::make_unique<BoundaryComponent>(driver.package(), spNode, driver.broker());
    return std::make_unique<BoundaryFolder>(driver.package(), spNode, driver.broker());
}

SharedPtr<Component> enclosingComponent(SharedPtr<Node::Handle> spNode)
{
    while (spNode && !spNode->as<Component>())
        spNode = parentNode(*spNode);
    return spNode ? spNode->as<Component>() : nullptr;
}

bool liesInProtectedComponent(const SharedPtr<Node::Handle>& spNode)
{
    const SharedPtr<Component> spComponent = enclosingComponent(spNode);
    return spComponent && spComponent->isProtected();
}

void destroyElement(AbstractBoundary& element, ElementTree::teExtent eExtent)
{
    ElementTree(element, eExtent, ElementTree::eClaim).destroy();
}

} // namespace zel::infrastructure
