#pragma once

#include <zel/design/infrastructure/Nodes.h>
#include <zel/logical/package/Forward.h>

namespace zel::infrastructure {

class PackageDriver;

/// Brings stored segments and resources into a driver's network, each below its owner and the folders on its path.
/// The node and its owners are in the network afterwards. Safe on any thread.
class AssetResolver {
public:
    using Part = logical::package::Part;

    explicit AssetResolver(PackageDriver& driver) : _driver(driver) {}
    AssetResolver(const AssetResolver&) = delete;
    AssetResolver& operator=(const AssetResolver&) = delete;

    /// The node of an asset, given the owner and type of a relationship that leads to it, or without them. Throws
    /// `SideEffectException` for a part that does not lie below that owner.
    SharedPtr<Node::Handle> resolve(const WideString& zURI, const WideString& zOwnerURI = {},
                                    const WideString& zRelType = {});

    /// `resolve` for a stored resource or segment whose own parent association names that owner; empty, and reported
    /// nowhere, for any other part or none. The owner must be in the network.
    SharedPtr<Node::Handle> resolveChildOf(const WideString& zURI, const WideString& zOwnerURI);

    /// `resolve`, and for a part of the "thumbnails" folder the node of that thumbnail; empty when there is none.
    SharedPtr<Node::Handle> assetNode(const WideString& zURI);
    /// The same for the target of a relationship that was read from the package: a target that cannot be resolved is
    /// reported and left out, so that one damaged relationship hides no other.
    SharedPtr<Node::Handle> storedLinkTarget(const WideString& zURI);

    /// The plain folder of that name in a folder, segment or component; its node and its logical folder are made when
    /// missing. Throws `SideEffectException` when there can be no such folder.
    SharedPtr<Node::Handle> findOrAddFolder(Node::Handle& parent, const WideString& zName);

private:
    struct StoredChild;

    SharedPtr<Node::Handle> _resolveChild(const StoredChild& child);
    void _requireOutsideSegments(const WideString& zChildURI, const WideString& zOwnerURI);
    SharedPtr<Node::Handle> _addChild(const StoredChild& child, const SharedPtr<Node::Handle>& spOwner);
    SharedPtr<Node::Handle> _folderOf(const WideString& zChildURI, const SharedPtr<Node::Handle>& spOwner);
    void _connectChildren(const SharedPtr<Node::Handle>& spSegment);

    PackageDriver& _driver;
};

} // namespace zel::infrastructure
