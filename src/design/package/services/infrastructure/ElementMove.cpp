#include "design/package/services/infrastructure/ElementMove.h"

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/services/infrastructure/AssetLinks.h"
#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/DesignPackage.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/DesignSegmentService.h>
#include <zel/design/services/ServiceHelper.h>
#include <zel/logical/package/Root.h>

#include <functional>
#include <unordered_set>

namespace zel::infrastructure {
namespace {

using logical::package::Part;
using logical::package::Relationship;

constexpr const char* kzSource = "src/design/package/services/infrastructure/ElementMove";
constexpr const char* kzMoveToFolder = "zel::infrastructure::moveToFolder";
constexpr Message kIntoItself{"Cannot move a folder into itself or below itself.", kzMoveToFolder, kzSource, 1};
constexpr Message kLosesProtection{"Cannot move a protected component into a folder.", kzMoveToFolder, kzSource, 2};
constexpr Message kLocked{"Cannot move a locked component; unlock it first.", "zel::infrastructure::moveToPackage",
                          kzSource, 5};
constexpr Message kStrayPart{"Cannot move a folder with a part that could not be loaded as an asset: ",
                             "zel::infrastructure::Move::run", kzSource, 3};
constexpr Message kUnresolvedTarget{"spIAsset != 0", "zel::DesignAssetService::_cloneUserDefinedRelationship",
                                    "src/design/package/services/infrastructure/DesignAssetService", 4};

/// Creates an empty element of the source's kind and name.
AbstractBoundary* createNamesake(AbstractBoundary& source, AbstractBoundary& folder)
{
    DesignPackageServiceBroker& broker = folder.broker();
    if (auto* pResource = dynamic_cast<BoundaryResource*>(&source)) {
        return ServiceHelper::resourceService(broker).innerCreateResource(&folder, pResource->name(), pResource->type(),
                                                                          pResource->length());
    }
    if (auto* pSegment = dynamic_cast<BoundarySegment*>(&source))
        return ServiceHelper::segmentService(broker).innerCreateSegment(&folder, pSegment->name());
    return ServiceHelper::resourceService(broker).innerCreateFolder(&folder, source.folder()->name());
}

/// Lets the other layers write their unsaved state into parts, which may add to what has to move.
ElementTree settledTree(AbstractBoundary& top)
{
    PackageDriver& driver = top.driver();
    ElementTree(top).forEachAsset([&](IDesignAsset& asset) { driver.announceBeforeMove(asset); });
    return ElementTree(top);
}

bool liesInProtectedComponent(SharedPtr<Node::Handle> spNode)
{
    while (spNode && !spNode->as<Component>())
        spNode = parentNode(*spNode);
    return spNode && spNode->as<Component>()->isProtected();
}

/// One move, from the walk over the sources to their end.
class Move {
public:
    /// Creates, in the destination, the namesake of an element whose folder does not move.
    using CreateTop = std::function<AbstractBoundary*(AbstractBoundary& source)>;

    Move(AbstractBoundary& top, PackageDriver& destination)
        : _from(top.driver()), _to(destination), _sources(settledTree(top))
    {}

    ~Move()
    {
        if (!_bCommitted)
            _destroyCopies();
    }

    void run(const CreateTop& createTop)
    {
        _refuseStrayParts();
        _copyElements(createTop);
        for (const auto& [pSource, pCopy] : _assets)
            _copyRelationships(*pSource, *pCopy);
        const std::vector<ThumbnailUse> thumbnailUses = _thumbnailUsesLeftBehind();
        _sources.claim();
        for (const auto& [pSource, pCopy] : _assets)
            _from.announceAfterMove(dynamic_cast<IDesignAsset&>(*pSource), dynamic_cast<IDesignAsset&>(*pCopy));

        _bCommitted = true;
        for (const auto& [spUser, spThumbnail] : thumbnailUses)
            replaceThumbnail(_to, *spUser, spThumbnail);
        _sources.destroy();
    }

private:
    struct MovedAsset {
        AbstractBoundary* pSource;
        AbstractBoundary* pCopy;
    };

    struct ThumbnailUse {
        SharedPtr<Node::Handle> spUser;
        SharedPtr<Part> spThumbnail;
    };

    bool _staysInPackage() const { return &_from == &_to; }

    AbstractBoundary* _copyOf(const WideString& zSourceURI) const
    {
        const auto found = _copiesByURI.find(zSourceURI);
        return found == _copiesByURI.end() ? nullptr : found->second;
    }

    /// Only assets are copied, but the source folder goes with whatever is in it.
    void _refuseStrayParts() const
    {
        const Folder* pTop = _sources.elements().front().pBoundary->folder();
        const auto spFolder = pTop ? pTop->logicalFolder() : nullptr;
        if (!spFolder)
            return;

        const std::vector<WideString> names = _sources.partNames();
        const std::unordered_set<WideString> known(names.begin(), names.end());
        for (const SharedPtr<Part>& spPart : spFolder->partList(true)) {
            if (!known.contains(spPart->name()))
                raise<IllegalStateException>(kStrayPart, spPart->name());
        }
    }

    void _copyElements(const CreateTop& createTop)
    {
        _copies.reserve(_sources.elements().size());
        for (const auto& [pSource, nParent] : _sources.elements()) {
            const bool bTop = nParent == ElementTree::knNoParent;
            AbstractBoundary& copy =
                *_copies.emplace_back(bTop ? createTop(*pSource) : createNamesake(*pSource, *_copies[nParent]));
            if (!copy.asset())
                continue;

            if (const Password* pPassword = pSource->asset()->passwordProxy())
                ServiceHelper::securityService(_to.broker())
                    ._protectComponent(dynamic_cast<BoundaryComponent&>(copy), *pPassword);
            pSource->asset()->_copyPartData(*copy.asset());
            dynamic_cast<IDesignAsset&>(copy).compression(dynamic_cast<IDesignAsset&>(*pSource).compression());
            _assets.push_back({pSource.get(), &copy});
            _copiesByURI.emplace(pSource->asset()->URI(), &copy);
        }
    }

    void _copyRelationships(AbstractBoundary& source, AbstractBoundary& copy)
    {
        const SharedPtr<Part> spPart = source.asset()->part();
        source.requireAlive();

        for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipList()) {
            const WideString& zType = spRelationship->type();
            const WideString zTarget = spRelationship->target();
            if (spRelationship->targetMode() == logical::package::eExternal)
                copy.asset()->part()->addExternalRelationship(zTarget, zType);
            else if (zType == uri::kzThumbnail)
                _copyThumbnail(zTarget, copy);
            else if (isClientLink(*spRelationship))
                _copyOutgoingLink(copy, zTarget, zType);
            else if (isBackLink(*spRelationship))
                _copyIncomingLinks(zTarget, spPart->name(), copy);
            else if (isMetadataRelationship(zType) && _copyOf(zTarget))
                copy.asset()->part()->addRelationship(_copyOf(zTarget)->asset()->part(), zType);
        }

        if (!_staysInPackage())
            return;
        for (const SharedPtr<Relationship>& spRelationship : _from.logicalRoot()->relationshipsTo(spPart->name())) {
            if (isClientLink(*spRelationship))
                _to.addRelationship(&dynamic_cast<IDesignAsset&>(copy), spRelationship->type());
        }
    }

    void _copyThumbnail(const WideString& zThumbnail, AbstractBoundary& copy)
    {
        const AbstractBoundary* pMoved = _copyOf(zThumbnail);
        SharedPtr<Part> spThumbnail = pMoved ? pMoved->asset()->part() : _from.logicalRoot()->part(zThumbnail);
        if (!spThumbnail)
            return;

        if (!pMoved && !_staysInPackage()) {
            if (liesInProtectedComponent(_from.resolveNode(zThumbnail)))
                return report::warning(u"The thumbnail [" + zThumbnail + u"] is protected and is left behind.");
            ResourceNode image(spThumbnail);
            spThumbnail = importThumbnail(_to, image);
        }
        replaceThumbnail(_to, *copy.handle(), spThumbnail);
    }

    void _copyOutgoingLink(AbstractBoundary& copy, const WideString& zTarget, const WideString& zType)
    {
        if (AbstractBoundary* pMoved = _copyOf(zTarget)) {
            _link(copy, *pMoved, zType);
        } else if (_staysInPackage()) {
            const SharedPtr<Node::Handle> spTarget = linkTarget(_from, zTarget);
            if (!spTarget)
                raise<InvariantException>(kUnresolvedTarget);
            _link(copy, *makeBoundary(_from, spTarget), zType);
        }
    }

    /// The links of a linker that moves too are copied as its outgoing ones.
    void _copyIncomingLinks(const WideString& zLinker, const WideString& zSourceURI, AbstractBoundary& copy)
    {
        const auto spLinker = _staysInPackage() && !_copyOf(zLinker) ? linkTarget(_from, zLinker) : nullptr;
        const auto spPart = spLinker ? spLinker->as<Asset>()->part() : nullptr;
        if (!spPart)
            return;

        for (const SharedPtr<Relationship>& spRelationship : spPart->relationshipsTo(zSourceURI)) {
            if (isClientLink(*spRelationship))
                _link(*makeBoundary(_from, spLinker), copy, spRelationship->type());
        }
    }

    void _link(AbstractBoundary& from, AbstractBoundary& to, const WideString& zType)
    {
        ServiceHelper::assetService(_to.broker()).innerAddRelationship(&from, &to, zType);
    }

    /// The assets that stay where they are while their thumbnail moves, each with that thumbnail's copy.
    std::vector<ThumbnailUse> _thumbnailUsesLeftBehind() const
    {
        std::vector<ThumbnailUse> uses;
        for (const auto& [pSource, pCopy] : _assets) {
            if (!_staysInPackage() || pSource->folder())
                continue;
            for (const SharedPtr<Node::Handle>& spUser : thumbnailUsers(_from, *pSource->handle())) {
                if (!_copyOf(spUser->as<Asset>()->URI()))
                    uses.push_back({spUser, pCopy->asset()->part()});
            }
        }
        return uses;
    }

    void _destroyCopies()
    {
        try {
            for (std::size_t nIndex = 0; nIndex < _copies.size(); ++nIndex) {
                if (_sources.elements()[nIndex].nParent == ElementTree::knNoParent && _copies[nIndex]->isAlive())
                    destroyElement(*_copies[nIndex]);
            }
        } catch (...) {
            report::currentException();
        }
    }

    PackageDriver& _from;
    PackageDriver& _to;
    ElementTree _sources;

    /// In the order of the sources.
    std::vector<std::unique_ptr<AbstractBoundary>> _copies;
    std::vector<MovedAsset> _assets;
    std::unordered_map<WideString, AbstractBoundary*> _copiesByURI;
    bool _bCommitted = false;
};

bool liesWithin(const AbstractBoundary& element, const AbstractBoundary& folder)
{
    for (SharedPtr<Node::Handle> spNode = element.handle(); spNode; spNode = parentNode(*spNode)) {
        if (spNode->data() == folder.handle()->data())
            return true;
    }
    return false;
}

} // namespace

void moveToFolder(AbstractBoundary& source, AbstractBoundary& destination)
{
    source.requireAlive();
    PackageDriver& driver = destination.driver();
    if (liesWithin(destination, source))
        raise<InvalidParameterException>(kIntoItself);
    if (dynamic_cast<BoundaryComponent*>(&source) && source.asset()->isProtected())
        raise<IllegalStateException>(kLosesProtection);

    Move(source, driver).run([&](AbstractBoundary& top) { return createNamesake(top, destination); });
}

void moveToPackage(BoundaryComponent& source, DesignPackage& destination)
{
    if (source.isProtected() && !source.element().passwordProxy())
        raise<IllegalStateException>(kLocked);

    Move(source, destination.requireDriver()).run([&](AbstractBoundary&) {
        return ServiceHelper::componentService(destination.broker())
            .innerCreateComponent(&destination, source.name(), source.className());
    });
}

} // namespace zel::infrastructure
