#pragma once

#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/storage/network/Network.h>
#include <veltrix/core/thread/BuildOnce.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/design/Interfaces.h>
#include <zel/design/infrastructure/DriverAttachment.h>
#include <zel/design/infrastructure/ElementKey.h>
#include <zel/design/infrastructure/LoadOnce.h>
#include <zel/design/infrastructure/Nodes.h>
#include <zel/logical/package/Forward.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zel {
class DesignPackage;
class DesignPackageServiceBroker;
} // namespace zel

namespace zel::infrastructure {

class AbstractBoundary;
class Asset;
class BoundaryComponent;
template <class Owner>
class GUID;
class Signature;

/// What an operation claims an element's key for. A key that was claimed once stays known, as `eFree` in between.
enum teElementState : unsigned { eFree = 0, eCreating = 16, eDestroying = 17 };

/// Everything that is known in memory of one design package: its logical root, and the network in which its elements
/// are nodes below a package root node. Services, the client's too, work on a package through its driver.
///
/// Pointers that operations return are new objects that the caller deletes; handles are bound. Nothing here but
/// `prepare` loads an asset's contents or waits for such a load, so a load's tasks may call any of it.
/// Safe on any thread once the logical root is set.
class ZEL_API PackageDriver : public PooledObject {
public:
    using Network = core::storage::network::Network;
    using Part = logical::package::Part;
    using Root = logical::package::Root;
    using tHash = ElementKey::tHash;

    /// What a client's service can tell the driver. Other values are only reported.
    enum teServiceEvent : int { eLoaded = 1, eSaved = 2, eUpdated = 3 };

    /// A stored part that lies deeper below the package root is not taken for an asset.
    static constexpr std::size_t knMaxDepth = 1024;

    PackageDriver(DesignPackage& package, DesignPackageServiceBroker& broker);
    PackageDriver(const PackageDriver&) = delete;
    PackageDriver& operator=(const PackageDriver&) = delete;
    virtual ~PackageDriver();

    /// Brings the logical parts up to date; a storage service calls it before it writes.
    virtual void prepare();

    /// After `eSaved` and `eUpdated` the stored signatures are read anew.
    void notify(teServiceEvent eEvent);

    DesignPackage& package() const { return _package; }
    DesignPackageServiceBroker& broker() const { return _broker; }
    Network& network() const { return _network; }
    SharedPtr<Node::Handle> networkRoot() const { return _spRootNode; }

    /// Empty until the logical package service sets it.
    SharedPtr<Root> logicalRoot() const;
    void logicalRoot(SharedPtr<Root> spRoot);

    /// The package's own GUID, made at the first call.
    const ZELUUID& guid();

    /// @name The operations of `IDesignPackage`
    /// @{
    IDesignComponentEnumeration* enumerateComponents();
    IDesignComponent* findComponentByName(const WideString& zName, const WideString& zClass);
    IDesignComponentEnumeration* findComponentsByClass(const WideString& zClass);
    IDesignComponentEnumeration* findComponentsByName(const WideString& zName);
    IDesignComponent* findComponentByGUID(const ZELUUID& guid);
    IDesignSegment* findSegmentByGUID(const ZELUUID& guid);
    IDesignResource* findResourceByGUID(const ZELUUID& guid);
    IDesignPackageProperties* getPackageProperties();
    IDesignResource* createThumbnail(const WideString& zType);
    IDesignResource* packageThumbnail();
    void packageThumbnail(IDesignResource* pIThumbnail);
    bool addRelationship(IDesignAsset* pIAsset, const WideString& zRelType);
    bool removeRelationship(IDesignAsset* pIAsset, const WideString& zRelType);
    IDesignResourceEnumeration* enumerateRelatedResources();
    IDesignResourceEnumeration* findRelatedResourceByType(const WideString& zRelType);
    IDesignSegmentEnumeration* enumerateRelatedSegments();
    IDesignSegmentEnumeration* findRelatedSegmentByType(const WideString& zRelType);
    IDesignComponentEnumeration* findRelatedComponentByType(const WideString& zRelType);
    IDesignAsset* URIToAsset(const WideString& zURI);
    IDesignSignatureEnumeration* enumerateSignatures();
    /// @}

    /// Takes a signature out of the package: its node, its document and its queued request.
    void removeSignature(Signature& signature);

    /// `URIToAsset` for the target of an owner's resource or segment relationship; the target's own are not read.
    /// Throws `SideEffectException` for a part that does not lie below its owner.
    IDesignAsset* URIToAssetGivenOwnerAndType(const WideString& zURI, const WideString& zOwnerURI,
                                              const WideString& zRelType);
    /// The same without the boundary object. The node and its owners are in the network afterwards.
    SharedPtr<Node::Handle> resolveNode(const WideString& zURI, const WideString& zOwnerURI = {},
                                        const WideString& zRelType = {});

    /// `resolveNode` for a stored resource or segment whose own parent association names that owner; empty, and
    /// reported nowhere, for any other part or none. The owner must be in the network.
    SharedPtr<Node::Handle> resolveChildOf(const WideString& zURI, const WideString& zOwnerURI);

    /// `resolveNode`, and for a part of the "thumbnails" folder the node of that thumbnail; empty when there is none.
    SharedPtr<Node::Handle> assetNode(const WideString& zURI);
    /// The same for the target of a relationship that was read from the package: a target that cannot be resolved is
    /// reported and left out, so that one damaged relationship hides no other.
    SharedPtr<Node::Handle> storedLinkTarget(const WideString& zURI);

    /// The resource over a part that serves as a thumbnail: the one that a folder holds, if there is one, and otherwise
    /// one that hangs off the package root, made on first use. Null for the part of a component or segment.
    IDesignResource* thumbnailResource(const SharedPtr<Part>& spPart);
    SharedPtr<Node::Handle> thumbnailNode(const SharedPtr<Part>& spPart);

    /// Erases a thumbnail's node when it is nobody's thumbnail, nothing is related to it and no folder holds it.
    void releaseThumbnail(Node::Handle& thumbnail);

    /// @name Nodes and their keys
    /// A key whose node was erased counts as absent.
    /// @{
    /// Inserts a node and connects the parent to it.
    SharedPtr<Node::Handle> addNode(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                    const RelationshipDescriptor& label);
    SharedPtr<Node::Handle> findNode(const ElementKey& key) const;
    void fileNode(const ElementKey& key, const Node::Handle& node);
    void unfileNode(const ElementKey& key);

    /// Files an asset's node under its URI, unless another is filed there.
    void tagObject(const WideString& zURI, const SharedPtr<Node::Handle>& spNode);

    /// The plain folder of that name in a folder, segment or component; its node and its logical folder are made when
    /// missing. Throws `SideEffectException` when there can be no such folder.
    SharedPtr<Node::Handle> findOrAddFolder(Node::Handle& parent, const WideString& zName);

    /// Drops the GUID of an asset that is being destroyed from the tables, if it was ever read.
    void forgetGuid(Asset& asset);
    /// @}

    /// @name Claims on elements that are being created, edited or destroyed
    /// @{
    /// False when the key is in either state already. With `eDestroying` it waits for the edits under way.
    bool _enterState(const tHash& key, teElementState eState);
    /// False when the key was never claimed; true for a key that was, though it may be free already.
    bool _leaveState(const tHash& key);
    /// Whether the key is claimed with `eDestroying`, whatever state is asked: callers pass that one.
    bool _isInState(const tHash& key, teElementState = eDestroying) const;

    /// False while the key is claimed with `eDestroying`. Edits do not exclude each other.
    bool _beginEdit(const tHash& key);
    void _endEdit(const tHash& key);
    /// @}

    /// @name Attachments
    /// @{
    /// This driver's one `T`, a `DriverAttachment`, which is made of the arguments on first use.
    template <class T, class... Arguments>
    SharedPtr<T> attachment(Arguments&&... arguments)
    {
        if (SharedPtr<T> spFound = findAttachment<T>())
            return spFound;
        return staticCast<T>(_attach(typeid(T), makeShared<T>(std::forward<Arguments>(arguments)...)));
    }

    /// Empty when there is none yet.
    template <class T>
    SharedPtr<T> findAttachment() const
    {
        return staticCast<T>(_findAttachment(typeid(T)));
    }

    /// The services pass the events of `DriverAttachment` on through these.
    void announceBeforeMove(IDesignAsset& source);
    void announceAfterMove(IDesignAsset& source, IDesignAsset& copy);
    void announceBeforeDestroy(IDesignAsset& asset);

    /// Tells and drops the attachments, then cuts off every object that clients still hold. Only the destructor may
    /// follow, and that calls it when nobody has.
    void close();
    /// From the start of `close` on, before any attachment is told; an attachment keeps nothing new for such a driver.
    bool isClosing() const { return _bClosing; }
    /// @}

    /// Connects the package root node to the targets of the package's user-defined relationships, once.
    void _connectRelationships();

private:
    using ReadWriteSpinLock = core::thread::ReadWriteSpinLock;
    using teElement = RelationshipDescriptor::teElement;

    struct Attached {
        std::type_index type;
        SharedPtr<DriverAttachment> spAttachment;
    };
    struct StoredChild;

    SharedPtr<DriverAttachment> _findAttachment(std::type_index type) const;
    SharedPtr<DriverAttachment> _attach(std::type_index type, const SharedPtr<DriverAttachment>& spAttachment);
    std::vector<Attached> _currentAttachments() const;

    SharedPtr<Root> _requireRoot() const;
    SharedPtr<Node::Handle> _bind(const SharedPtr<Node::Token>& spToken) const;
    bool _isClaimed(const tHash& key) const;
    void _awaitEdits(const tHash& key) const;

    template <class Keep>
    IDesignComponentEnumeration* _enumerateComponents(Keep keep);
    SharedPtr<Node::Handle> _findByGuid(teElement eElement, const ZELUUID& guid);
    void _buildGuidIndex();
    std::vector<WideString> _findGuid(const ZELUUID& guid) const;
    void _insertGuid(const ZELUUID& guid, const WideString& zURI);
    void _eraseGuid(const ZELUUID& guid, const WideString& zURI);

    SharedPtr<Node::Handle> _resolveChild(const StoredChild& child);
    void _requireOutsideSegments(const WideString& zChildURI, const WideString& zOwnerURI);
    SharedPtr<Node::Handle> _addChild(const StoredChild& child, const SharedPtr<Node::Handle>& spOwner);
    SharedPtr<Node::Handle> _folderOf(const WideString& zChildURI, const SharedPtr<Node::Handle>& spOwner);
    void _connectChildren(const SharedPtr<Node::Handle>& spSegment);

    AbstractBoundary* _beginRelationshipEdit(IDesignAsset* pIAsset, const WideString& zRelType, const Message& refusal);
    SharedPtr<Node::Handle> _addThumbnail(const SharedPtr<Part>& spPart);
    void _prepareGuid();
    void _prepareComponent(BoundaryComponent& component);
    void _prepareSignatures();
    void _loadSignatures();

    DesignPackage& _package;
    DesignPackageServiceBroker& _broker;
    SharedPtr<Root> _spRoot;
    mutable Network _network;
    SharedPtr<Node::Handle> _spRootNode;

    /// Makes the finding and adding of a stored element's node one step, and guards the thumbnails' tokens.
    Mutex _structureMutex;
    std::unordered_map<WideString, SharedPtr<Node::Token>> _thumbnails ZEL_GUARDED_BY(_structureMutex);

    /// Keeps the package's own relationships and their connections in step. Taken before `_structureMutex`.
    Mutex _relationshipMutex ZEL_ACQUIRED_BEFORE(_structureMutex);
    LoadOnce _relationshipsLoad;
    LoadOnce _signaturesLoad;

    Mutex _guidMutex;
    std::unique_ptr<GUID<Root>> _pGuid ZEL_GUARDED_BY(_guidMutex);

    core::thread::BuildOnce _guidIndexBuild;
    mutable ReadWriteSpinLock _guidIndexLock;
    /// A GUID part may hold what another holds too; each of its owners stays in the index.
    std::multimap<ZELUUID, WideString> _guidIndex ZEL_GUARDED_BY(_guidIndexLock);

    mutable ReadWriteSpinLock _claimsLock;
    std::map<tHash, teElementState> _claims ZEL_GUARDED_BY(_claimsLock);
    std::multiset<tHash> _edits ZEL_GUARDED_BY(_claimsLock);

    mutable ReadWriteSpinLock _attachmentsLock;
    std::vector<Attached> _attachments ZEL_GUARDED_BY(_attachmentsLock);
    std::atomic<bool> _bClosing = false;
};

} // namespace zel::infrastructure
