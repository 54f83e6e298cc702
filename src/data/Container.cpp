/*
 * Gives clients container objects over the node tree of a data store. toplevel and find lock the
 * store, get its root node and wrap the container they reach in a Handle, which pairs the node
 * with its store; child, createChild and the enumeration wrap further nodes in the same way. The
 * objects hold no copy of the data, so two objects for one node see each other's changes. Work on
 * a node's members is done under the store's guard, held until the method returns.
 */
#include "data/Handle.h"
#include "data/SchemaType.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>

#include <algorithm>

namespace veltrix::platform::data {
namespace {

class ContainerEnumeration final : public structure::IContainerEnumeration {
public:
    // Copies the list under the guard that children() holds, so children made later do not appear.
    ContainerEnumeration(Handle parent, const Node::List& children)
        : _parent(std::move(parent)), _children(children.begin(), children.end())
    {}

    bool next() override
    {
        const auto guard = _parent.guard();
        // The enumeration starts on the first child, so current is due before the first next.
        if (_nPosition < _children.size())
            ++_nPosition;
        return _skipRemoved();
    }

    SharedPtr<IContainer> current() override
    {
        const auto guard = _parent.guard();
        return _skipRemoved() ? _parent.wrapContainer(_children[_nPosition]) : SharedPtr<IContainer>();
    }

private:
    bool _skipRemoved()
    {
        // A node without a parent has been removed since the list was copied.
        while (_nPosition < _children.size() && _children[_nPosition]->parent() == nullptr)
            ++_nPosition;
        return _nPosition < _children.size();
    }

    Handle _parent;
    std::vector<NodePtr> _children;
    std::size_t _nPosition = 0;
};

class Container final : public PropertySet<IContainer> {
public:
    using PropertySet::PropertySet;

    // The cast needs the values of teKind and NodeKind to agree.
    teKind kind() const override { return static_cast<teKind>(_node().record().eKind); }

    bool isEmpty() const override
    {
        const auto guard = _handle.guard();
        return _node().members(Node::eChildren).empty();
    }

    bool hasChild(const WideString& zName) const override
    {
        const auto guard = _handle.guard();
        return _node().find(Node::eChildren, zName.view()) != nullptr;
    }

    SharedPtr<IContainer> child(const WideString& zName) const override
    {
        const auto guard = _handle.guard();
        // An empty name answers this container itself, as a new object on the same node.
        return _handle.wrapContainer(zName.isEmpty() ? _handle.spNode : _node().find(Node::eChildren, zName.view()));
    }

    SharedPtr<structure::IContainerEnumeration> children() const override
    {
        const auto guard = _handle.guard();
        return makeShared<ContainerEnumeration>(_handle, _node().members(Node::eChildren));
    }

    SharedPtr<IContainer> createChild(teKind eKind, const WideString& zName, const ISchemaType* pType) override
    {
        const auto guard = _handle.guard();
        const auto eNodeKind = static_cast<NodeKind>(eKind);
        NodePtr spChild = _node().find(Node::eChildren, zName.view());
        if (!spChild)
            return _handle.wrapContainer(_handle.add(eNodeKind, zName, pType));

        const WideString zType = pType != nullptr ? pType->name() : WideString();
        // An existing child is answered only if kind and type both match: asking for an untyped
        // child as type T gives an empty pointer and changes nothing.
        if (spChild->record().eKind != eNodeKind || spChild->record().zType != zType.view())
            return {};
        return _handle.wrapContainer(std::move(spChild));
    }

    bool removeChild(const WideString& zName) override
    {
        const auto guard = _handle.guard();
        // Takes the whole subtree along. Objects that a client still holds for its nodes then show
        // no children and no properties.
        return _node().remove(Node::eChildren, zName.view());
    }

    // A container's type never changes, so this needs no guard.
    bool conforms(const ISchemaType* pType) const override
    {
        return pType != nullptr && SchemaType::of(*pType).accepts(_node().record().zType);
    }

    WideString text(const WideString& zLocale) const override
    {
        const auto guard = _handle.guard();
        const NodePtr spDescription = _node().find(Node::eDescriptions, zLocale.view());
        return spDescription ? WideString(spDescription->text()) : WideString();
    }

    bool text(const WideString& zLocale, const WideString& zText) override
    {
        const auto guard = _handle.guard();
        // The old text must go first, because Node::add refuses a name that its group already has.
        _node().remove(Node::eDescriptions, zLocale.view());
        return _node().add({NodeKind::eDescription, metadata::eString, std::u16string(zLocale.view())},
                           std::as_bytes(std::span(zText.view()))) != nullptr;
    }
};

SharedPtr<IContainer> topLevelContainer(const SharedPtr<IDataStore>& spStore, const WideString& zName, bool bCreate)
{
    if (!spStore)
        return {};
    const auto guard = spStore->guard();
    // The first call for a store builds the tree from its records; rootOf gives null if they do
    // not form one.
    const Handle root{spStore, Node::rootOf(*spStore)};
    if (!root.spNode)
        return {};

    NodePtr spContainer = root.spNode->find(Node::eChildren, zName.view());
    // An existing container is answered whatever its kind; a new one is an untyped object.
    if (!spContainer && bCreate)
        spContainer = root.add(NodeKind::eObject, zName, nullptr);
    return root.wrapContainer(std::move(spContainer));
}

} // namespace

SharedPtr<IContainer> Handle::wrapContainer(NodePtr spContainer) const
{
    if (!spContainer)
        return {};
    return makeShared<Container>(Handle{spStore, std::move(spContainer)});
}

NodePtr Handle::add(NodeKind eKind, const WideString& zName, const ISchemaType* pType) const
{
    // Parent and serial are not set here; Node::add fills them in when it stores the record.
    NodeRecord record{.eKind = eKind, .zName = std::u16string(zName.view())};
    if (pType == nullptr)
        return spNode->add(std::move(record));
    return SchemaType::of(*pType).instantiate(*spNode, std::move(record));
}

SharedPtr<IContainer> IContainerFrontEnd::toplevel(const SharedPtr<IDataStore>& spStore, const WideString& zName)
{
    return topLevelContainer(spStore, zName, true);
}

SharedPtr<IContainer> IContainerFrontEnd::find(const SharedPtr<IDataStore>& spStore, const WideString& zName)
{
    return topLevelContainer(spStore, zName, false);
}

} // namespace veltrix::platform::data
