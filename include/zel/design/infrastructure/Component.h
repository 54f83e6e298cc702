#pragma once

#include <zel/design/infrastructure/FolderAsset.h>

namespace zel::infrastructure {

/// The element behind `IDesignComponent`.
class ZEL_API Component : public FolderAsset {
public:
    static constexpr teElement keElementType = RelationshipDescriptor::eComponent;

    teElement elementType() const override { return keElementType; }
    virtual WideString className() const { return _zClassName; }

protected:
    Component(const SharedPtr<Part>& spPart, WideString zClassName)
        : FolderAsset(spPart), _zClassName(std::move(zClassName))
    {}

private:
    const WideString _zClassName;
};

/// A component as the data of a node.
class ZEL_API ComponentNode final : public Component, public Node::Data, public PooledObject {
public:
    ComponentNode(const SharedPtr<Part>& spPart, WideString zClassName) : Component(spPart, std::move(zClassName)) {}
};

} // namespace zel::infrastructure
