#pragma once

#include "data/Node.h"

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/data/structure/IContainer.h>

#include <vector>

namespace veltrix::platform::data {

/// What every object handed to a client holds: a node, and the store that it keeps alive and locks for each call.
/// The operations here are those that containers and tables share.
struct Handle {
    SharedPtr<IDataStore> spStore;
    NodePtr spNode;

    [[nodiscard]] IDataStore::Guard guard() const { return spStore->guard(); }

    /// The client's object for another node of the same store; empty for null.
    /// @{
    SharedPtr<IContainer> wrapContainer(NodePtr spContainer) const;
    SharedPtr<IProperty> wrapProperty(NodePtr spProperty) const;
    /// @}

    /// Makes a container or a table, with the fields of its type if it has one. The caller holds the guard.
    NodePtr add(NodeKind eKind, const WideString& zName, const ISchemaType* pType) const;
};

/// The implementation of `IPropertySet`, for containers and tables alike.
template <class Interface>
class PropertySet : public Interface {
public:
    explicit PropertySet(Handle handle) : _handle(std::move(handle)) {}

    SharedPtr<IProperty> property(const WideString& zName) const override
    {
        const auto guard = _handle.guard();
        return _handle.wrapProperty(_node().find(Node::eProperties, zName.view()));
    }

    std::vector<SharedPtr<IProperty>> properties() const override
    {
        const auto guard = _handle.guard();
        std::vector<SharedPtr<IProperty>> all;
        for (const NodePtr& spProperty : _node().members(Node::eProperties))
            all.push_back(_handle.wrapProperty(spProperty));
        return all;
    }

    SharedPtr<IPrimitive> createPrimitive(const WideString& zName, metadata::teValueType eType) override
    {
        const auto guard = _handle.guard();
        return IPrimitive::to(
            _handle.wrapProperty(_node().add({NodeKind::ePrimitive, eType, std::u16string(zName.view())})));
    }

    SharedPtr<ITable> createTable(const WideString& zName, const ISchemaType* pBase) override
    {
        const auto guard = _handle.guard();
        return ITable::to(_handle.wrapProperty(_handle.add(NodeKind::eTable, zName, pBase)));
    }

    bool removeProperty(const WideString& zName) override
    {
        const auto guard = _handle.guard();
        return _node().remove(Node::eProperties, zName.view());
    }

    WideString name() const override { return WideString(_node().record().zName); }
    const SharedPtr<IDataStore>& dataStore() const override { return _handle.spStore; }

protected:
    Node& _node() const { return *_handle.spNode; }

    Handle _handle;
};

} // namespace veltrix::platform::data
