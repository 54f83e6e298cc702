#pragma once

#include <zel/design/infrastructure/Nodes.h>

namespace zel::infrastructure {

/// Names one reference of an asset; what the reference says lies in the asset's metadata.
class ZEL_API Reference {
public:
    Reference(WideString zIdentifier, WideString zOwnerURI)
        : _zIdentifier(std::move(zIdentifier)), _zOwnerURI(std::move(zOwnerURI))
    {}
    virtual ~Reference() = default;

    const WideString& identifier() const { return _zIdentifier; }
    const WideString& ownerURI() const { return _zOwnerURI; }

private:
    const WideString _zIdentifier;
    const WideString _zOwnerURI;
};

/// A reference as the data of a node.
class ZEL_API ReferenceNode final : public Reference, public Node::Data, public PooledObject {
public:
    using Reference::Reference;
};

} // namespace zel::infrastructure
