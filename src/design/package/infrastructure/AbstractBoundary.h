#pragma once

#include <zel/design/infrastructure/ElementKey.h>
#include <zel/design/infrastructure/Nodes.h>

namespace zel {
class DesignPackage;
class DesignPackageServiceBroker;
} // namespace zel

namespace zel::infrastructure {

class Asset;
class Folder;
class PackageDriver;

/// The base of the objects that clients hold for the elements of a package: a bound handle on the element's node, and
/// the way to its package and the services. Services reach it from any public interface by a dynamic cast.
class ZEL_API AbstractBoundary {
public:
    AbstractBoundary(DesignPackage& package, SharedPtr<Node::Handle> spHandle, DesignPackageServiceBroker& broker);
    AbstractBoundary(const AbstractBoundary&) = delete;
    AbstractBoundary& operator=(const AbstractBoundary&) = delete;
    virtual ~AbstractBoundary() = default;

    /// A new object of the same class over the same handle. The caller owns it.
    virtual AbstractBoundary* replicate() const = 0;

    const SharedPtr<Node::Handle>& handle() const { return _spHandle; }

    /// The client may have deleted these two unless `isAlive`.
    DesignPackage& package() const { return _package; }
    DesignPackageServiceBroker& broker() const { return _broker; }

    /// False once the element was destroyed or moved, or its package unloaded or deleted.
    bool isAlive() const { return _spHandle->isAlive(); }
    /// Throws `IllegalStateException` unless `isAlive`.
    void requireAlive() const;
    /// The package's driver, after `requireAlive`.
    PackageDriver& driver() const;
    /// For what needs only the element's part, which a thumbnail keeps when it loses its node. Throws
    /// `IllegalStateException` once the package was unloaded or deleted.
    PackageDriver& requireOpenDriver() const;

    /// Where an asset or a plain folder is filed and claimed. Throws `IllegalStateException` for a folder that is gone.
    ElementKey key() const;

    /// The element, which lives as long as this object, as an asset or as a folder; null when it is none.
    Asset* asset() const;
    Folder* folder() const;

protected:
    Node::Data* _data() const { return _spData.get(); }

private:
    DesignPackage& _package;
    const SharedPtr<Node::Handle> _spHandle;
    const SharedPtr<Node::Data> _spData;
    DesignPackageServiceBroker& _broker;
};

} // namespace zel::infrastructure
