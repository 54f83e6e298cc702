#pragma once

#include <memory>

namespace zel::logical::package {

namespace bridge {

/// What a storage back end keeps with a part. The library only deletes it, possibly after the root.
class IPart {
public:
    virtual ~IPart() = default;
};

/// What a storage back end keeps with a folder. The library only deletes it, possibly after the root.
class IFolder {
public:
    virtual ~IFolder() = default;
};

/// What a storage back end keeps with a relationship. The library only deletes it, possibly after the root.
class IRelationship {
public:
    virtual ~IRelationship() = default;
};

/// The stored relationships of one source.
class IRelationshipContainer {
public:
    virtual ~IRelationshipContainer() = default;

    /// Hands each stored relationship to `RelationshipContainer::addStored`. Called once, or again after it threw.
    virtual void load() = 0;
};

} // namespace bridge

/// Base of every logical object: owns the storage back end's counterpart of it.
template <class B>
class Bridge {
public:
    virtual ~Bridge() = default;

    /// Null until one is attached.
    B* bridge() const { return _pBridge.get(); }

    /// Not synchronised: attach before the object is shared, or under a lock of the back end's own.
    void attachBridge(std::unique_ptr<B> pBridge) { _pBridge = std::move(pBridge); }

private:
    std::unique_ptr<B> _pBridge;
};

} // namespace zel::logical::package
