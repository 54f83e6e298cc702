#include "design/package/services/infrastructure/ElementMove.h"

#include "design/package/infrastructure/BoundaryComponent.h"
#include "design/package/infrastructure/BoundaryFolder.h"
#include "design/package/infrastructure/BoundaryResource.h"
#include "design/package/infrastructure/BoundarySegment.h"
#include "design/package/infrastructure/DriverAttachments.h"
#include "design/package/infrastructure/EditClaim.h"
#include "design/package/infrastructure/ElementClaims.h"
#include "design/package/services/infrastructure/AssetCloner.h"
#include "design/package/services/infrastructure/AssetLinks.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/services/DesignComponentService.h>
#include <zel/design/services/DesignResourceService.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/DesignSegmentService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Root.h>

#include <functional>
#include <mutex>
#include <unordered_set>

namespace zel::infrastructure {
namespace {

using logical::package::Part;

constexpr const char* kzSource = "src/design/package/services/infrastructure/ElementMove";
constexpr const char* kzMoveToFolder = "zel::infrastructure::moveToFolder";
constexpr Message kIntoItself{"Cannot move a folder into itself or below itself.", kzMoveToFolder, kzSource, 1};
constexpr Message kLosesProtection{"Cannot move a protected component into a folder.", kzMoveToFolder, kzSource, 2};
constexpr Message kLocked{"Cannot move a locked component; unlock it first.", "zel::infrastructure::moveToPackage",
                          kzSource, 5};
constexpr Message kStrayPart{"Cannot move a folder with a part that could not be loaded as an asset: ",
                             "zel::infrastructure::Move::run", kzSource, 3};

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
ElementTree settledTree(AbstractBoundary& top, ElementTree::teExtent eExtent)
{
    PackageDriver& driver = top.driver();
    ElementTree(top, eExtent).forEachAsset([&](IDesignAsset& asset) { driver.attachments().beforeMove(asset); });
    return ElementTree(top, eExtent, ElementTree::eClaim);
}

/// Outlasts other threads that are at the element, of the driver's package, or below it: a refusal comes from a claim
/// of theirs, and the next try waits until some claim ends. Another thread may also destroy it first, which leaves
/// nothing to do.
void destroyOnceFree(PackageDriver& driver, AbstractBoundary& element)
{
    const core::thread::ChangeCount& claimEnds = driver.claims().ends();
    for (core::thread::Backoff backoff; element.isAlive();) {
        const std::uint64_t nSeen = claimEnds.count();
        try {
            destroyElement(element);
        } catch (const ThreadException&) {
            claimEnds.await(nSeen, backoff);
        } catch (const IllegalStateException&) {
            if (element.isAlive())
                throw;
        }
    }
}

/// The moves out of and into one package take turns: one could otherwise carry off the unfinished copies of another.
struct MoveTurn : DriverAttachment {
    Mutex mutex;
};

/// One move, from the walk over the sources to their end.
class Move {
public:
    /// Creates, in the destination, the namesake of an element whose folder does not move.
    using CreateTop = std::function<AbstractBoundary*(AbstractBoundary& source)>;

    Move(AbstractBoundary& top, ElementTree::teExtent eExtent, PackageDriver& destination)
        : _from(top.driver()),
          _to(destination),
          _turn(_from.attachment<MoveTurn>()->mutex, _to.attachment<MoveTurn>()->mutex),
          _sources(settledTree(top, eExtent)),
          _cloner(_from, _to)
    {}

    ~Move()
    {
        if (!_bCommitted)
            _destroyCopies();
    }

    void run(const CreateTop& createTop)
    {
        _refuseStrayParts();
        _createCopies(createTop);
        _cloner.cloneAll();
        const std::vector<ThumbnailUse> thumbnailUses = _thumbnailUsesLeftBehind();
        for (const auto& [pSource, pCopy] : _cloner.pairs())
            _from.attachments().afterMove(dynamic_cast<IDesignAsset&>(*pSource), dynamic_cast<IDesignAsset&>(*pCopy));

        _bCommitted = true;
        for (const auto& [spUser, spThumbnail] : thumbnailUses)
            replaceThumbnail(_to, *spUser, spThumbnail);
        _sources.destroy();
    }

private:
    struct ThumbnailUse {
        SharedPtr<Node::Handle> spUser;
        SharedPtr<Part> spThumbnail;
    };

    /// Only assets are copied, but a source folder goes with whatever is in it.
    void _refuseStrayParts() const
    {
        const std::vector<WideString> names = _sources.partNames();
        const std::unordered_set<WideString> known(names.begin(), names.end());
        for (const auto& [pSource, nParent] : _sources.elements()) {
            const Folder* pTop = nParent == ElementTree::knNoParent ? pSource->folder() : nullptr;
            const auto spFolder = pTop ? pTop->logicalFolder() : nullptr;
            if (!spFolder)
                continue;
            for (const SharedPtr<Part>& spPart : spFolder->partList(true)) {
                if (!known.contains(spPart->name()))
                    raise<IllegalStateException>(kStrayPart, spPart->name());
            }
        }
    }

    void _createCopies(const CreateTop& createTop)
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
                    .protectComponent(dynamic_cast<BoundaryComponent&>(copy), *pPassword);
            _cloner.add(*pSource, copy);
        }
    }

    /// The assets that stay where they are while their thumbnail moves, each with that thumbnail's copy.
    std::vector<ThumbnailUse> _thumbnailUsesLeftBehind() const
    {
        std::vector<ThumbnailUse> uses;
        for (const auto& [pSource, pCopy] : _cloner.pairs()) {
            if (&_from != &_to || pSource->folder())
                continue;
            for (const SharedPtr<Node::Handle>& spUser : thumbnailUsers(_from, *pSource->handle())) {
                if (!_cloner.copyOf(spUser->as<Asset>()->URI()))
                    uses.push_back({spUser, pCopy->asset()->part()});
            }
        }
        return uses;
    }

    void _destroyCopies()
    {
        try {
            for (std::size_t nIndex = 0; nIndex < _copies.size(); ++nIndex) {
                if (_sources.elements()[nIndex].nParent == ElementTree::knNoParent)
                    destroyOnceFree(_to, *_copies[nIndex]);
            }
            _cloner.discardImports();
        } catch (...) {
            report::currentException();
        }
    }

    PackageDriver& _from;
    PackageDriver& _to;
    const std::scoped_lock<Mutex, Mutex> _turn;
    ElementTree _sources;

    /// In the order of the sources.
    std::vector<std::unique_ptr<AbstractBoundary>> _copies;
    AssetCloner _cloner;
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

/// For an element whose own name is in its way. Once a move had claimed it, that name would be refused as busy.
void refuseAsExisting(AbstractBoundary& source, const Move::CreateTop& createTop)
{
    const EditClaim claim(source);
    own(createTop(source)).reset();
}

} // namespace

void moveToFolder(AbstractBoundary& source, AbstractBoundary& destination, ElementTree::teExtent eExtent)
{
    source.requireAlive();
    PackageDriver& driver = destination.driver();
    if (liesWithin(destination, source))
        raise<InvalidParameterException>(kIntoItself);
    if (dynamic_cast<BoundaryComponent*>(&source) && source.asset()->isProtected())
        raise<IllegalStateException>(kLosesProtection);

    const auto createTop = [&](AbstractBoundary& top) { return createNamesake(top, destination); };
    const SharedPtr<Node::Handle> spHolder = parentNode(*source.handle());
    if (eExtent == ElementTree::eWhole && spHolder && spHolder->data() == destination.handle()->data())
        return refuseAsExisting(source, createTop);
    Move(source, eExtent, driver).run(createTop);
}

void moveToPackage(BoundaryComponent& source, DesignPackage& destination)
{
    if (source.isProtected() && !source.element().passwordProxy())
        raise<IllegalStateException>(kLocked);

    const auto createTop = [&](AbstractBoundary&) {
        return ServiceHelper::componentService(destination.broker())
            .innerCreateComponent(&destination, source.name(), source.className());
    };
    if (&source.driver() == destination.driver())
        return refuseAsExisting(source, createTop);
    Move(source, ElementTree::eWhole, destination.requireDriver()).run(createTop);
}

} // namespace zel::infrastructure
