#pragma once

#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/storage/network/Network.h>
#include <zel/design/Interfaces.h>
#include <zel/design/infrastructure/DriverAttachment.h>
#include <zel/design/infrastructure/ElementKey.h>
#include <zel/design/infrastructure/Nodes.h>
#include <zel/logical/package/Forward.h>

#include <memory>
#include <typeindex>

namespace zel {
class DesignPackage;
class DesignPackageServiceBroker;
} // namespace zel

namespace zel::infrastructure {

class AssetResolver;
class DriverAttachments;
class ElementClaims;
class NodeIndex;
class PackageGuid;
class PackageLinks;
class PackageSignatures;
class PackageThumbnails;
class SavePreparation;

/// Everything that is known in memory of one design package: its logical root, and the network in which its elements
/// are nodes below a package root node. Services, the client's too, work on a package through its driver.
///
/// The driver answers the operations of `IDesignPackage` and what a client's loading and storage services need; the
/// library's own code reaches each of its roles (nodes, claims, links, thumbnails, signatures, resolution,
/// attachments) through the accessor of that role.
///
/// Pointers that operations return are new objects that the caller deletes; handles are bound. Nothing here but
/// `prepare` loads an asset's contents or waits for such a load, so a load's tasks may call any of it.
/// Safe on any thread once the logical root is set.
class ZEL_API PackageDriver : public PooledObject {
public:
    using Network = core::storage::network::Network;
    using Part = logical::package::Part;
    using Root = logical::package::Root;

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
    /// Throws `IllegalStateException` while there is none, or none that was opened, as after an unload.
    SharedPtr<Root> requireRoot() const;

    /// The package's own GUID, made at the first call.
    const ZELUUID& guid();

    /// @name The operations of `IDesignPackage`
    /// @{
    ZEL_NODISCARD IDesignComponentEnumeration* enumerateComponents();
    ZEL_NODISCARD IDesignComponent* findComponentByName(const WideString& zName, const WideString& zClass);
    ZEL_NODISCARD IDesignComponentEnumeration* findComponentsByClass(const WideString& zClass);
    ZEL_NODISCARD IDesignComponentEnumeration* findComponentsByName(const WideString& zName);
    ZEL_NODISCARD IDesignComponent* findComponentByGUID(const ZELUUID& guid);
    ZEL_NODISCARD IDesignSegment* findSegmentByGUID(const ZELUUID& guid);
    ZEL_NODISCARD IDesignResource* findResourceByGUID(const ZELUUID& guid);
    ZEL_NODISCARD IDesignPackageProperties* getPackageProperties();
    ZEL_NODISCARD IDesignResource* createThumbnail(const WideString& zType);
    ZEL_NODISCARD IDesignResource* packageThumbnail();
    void packageThumbnail(IDesignResource* pIThumbnail);
    bool addRelationship(IDesignAsset* pIAsset, const WideString& zRelType);
    bool removeRelationship(IDesignAsset* pIAsset, const WideString& zRelType);
    ZEL_NODISCARD IDesignResourceEnumeration* enumerateRelatedResources();
    ZEL_NODISCARD IDesignResourceEnumeration* findRelatedResourceByType(const WideString& zRelType);
    ZEL_NODISCARD IDesignSegmentEnumeration* enumerateRelatedSegments();
    ZEL_NODISCARD IDesignSegmentEnumeration* findRelatedSegmentByType(const WideString& zRelType);
    ZEL_NODISCARD IDesignComponentEnumeration* findRelatedComponentByType(const WideString& zRelType);
    ZEL_NODISCARD IDesignAsset* URIToAsset(const WideString& zURI);
    ZEL_NODISCARD IDesignSignatureEnumeration* enumerateSignatures();
    /// @}

    /// `URIToAsset` for the target of an owner's resource or segment relationship; the target's own are not read.
    /// Throws `SideEffectException` for a part that does not lie below its owner.
    ZEL_NODISCARD IDesignAsset* URIToAssetGivenOwnerAndType(const WideString& zURI, const WideString& zOwnerURI,
                                                            const WideString& zRelType);

    /// The resource over a part that serves as a thumbnail: the one that a folder holds, if there is one, and otherwise
    /// one that hangs off the package root, made on first use. Null for the part of a component or segment.
    ZEL_NODISCARD IDesignResource* thumbnailResource(const SharedPtr<Part>& spPart);

    /// @name What a loading service fills the network with
    /// A key whose node was erased counts as absent.
    /// @{
    /// Inserts a node and connects the parent to it.
    SharedPtr<Node::Handle> addNode(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                    const RelationshipDescriptor& label);
    SharedPtr<Node::Handle> findNode(const ElementKey& key) const;
    /// Files an asset's node under its URI, unless another is filed there.
    void tagObject(const WideString& zURI, const SharedPtr<Node::Handle>& spNode);
    /// The node of the resource that `thumbnailResource` answers with.
    SharedPtr<Node::Handle> thumbnailNode(const SharedPtr<Part>& spPart);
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

    /// Tells and drops the attachments, then cuts off every object that clients still hold. Only the destructor may
    /// follow, and that calls it when nobody has.
    void close();
    /// From the start of `close` on, before any attachment is told; an attachment keeps nothing new for such a driver.
    bool isClosing() const;
    /// @}

    /// @name Claims and links for a client's own services
    /// The same as `claims().enter`, `claims().leave`, `claims().isIn` and `links().connect`.
    /// @{
    bool _enterState(const ElementKey::tHash& key, teElementState eState);
    bool _leaveState(const ElementKey::tHash& key);
    bool _isInState(const ElementKey::tHash& key, teElementState eState = eDestroying) const;
    void _connectRelationships();
    /// @}

    /// @name The roles, for the library's own code
    /// @{
    NodeIndex& nodes() const { return *_pNodes; }
    ElementClaims& claims() const { return *_pClaims; }
    PackageLinks& links() const { return *_pLinks; }
    PackageThumbnails& thumbnails() const { return *_pThumbnails; }
    PackageSignatures& signatures() const { return *_pSignatures; }
    AssetResolver& resolver() const { return *_pResolver; }
    /// The services pass the events of `DriverAttachment` on through these.
    DriverAttachments& attachments() const { return *_pAttachments; }
    /// @}

private:
    SharedPtr<DriverAttachment> _findAttachment(std::type_index type) const;
    SharedPtr<DriverAttachment> _attach(std::type_index type, const SharedPtr<DriverAttachment>& spAttachment);

    DesignPackage& _package;
    DesignPackageServiceBroker& _broker;
    SharedPtr<Root> _spRoot;
    mutable Network _network;
    SharedPtr<Node::Handle> _spRootNode;

    std::unique_ptr<NodeIndex> _pNodes;
    std::unique_ptr<ElementClaims> _pClaims;
    std::unique_ptr<PackageGuid> _pGuid;
    std::unique_ptr<PackageLinks> _pLinks;
    std::unique_ptr<PackageThumbnails> _pThumbnails;
    std::unique_ptr<PackageSignatures> _pSignatures;
    std::unique_ptr<AssetResolver> _pResolver;
    std::unique_ptr<DriverAttachments> _pAttachments;
    std::unique_ptr<SavePreparation> _pPreparation;
};

} // namespace zel::infrastructure
