#pragma once

#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/Nodes.h>

namespace zel::infrastructure {

/// The element behind `IDesignResource`.
class ZEL_API Resource : public Asset {
public:
    static constexpr teElement keElementType = RelationshipDescriptor::eGeneralResource;

    teElement elementType() const override { return keElementType; }

    /// The content type of the part that the resource was made over.
    const WideString& type() const { return _zType; }

protected:
    explicit Resource(const SharedPtr<Part>& spPart);

private:
    const WideString _zType;
};

/// A resource as the data of a node.
class ZEL_API ResourceNode final : public Resource, public Node::Data, public PooledObject {
public:
    explicit ResourceNode(const SharedPtr<Part>& spPart) : Resource(spPart) {}
};

} // namespace zel::infrastructure
