/*
 * Walks the connections of a network node and hands the neighbours back as lists. For either
 * direction a `DataNodeHandle` makes the list itself, while other handles fill a set that is then
 * copied. `childNodes` joins several outgoing walks, and `parentNode` looks the other way for a
 * single node.
 */
#include "design/package/infrastructure/network/impl/DataNodeHandle.h"

#include <zel/design/infrastructure/Nodes.h>

#include <iterator>

namespace zel::infrastructure {

// A driver's own handles make the list without a set in between.
NodeList outNodes(Node::Handle& node, const RelationshipDescriptor& filter)
{
    if (auto* pNode = dynamic_cast<DataNodeHandle*>(&node))
        return pNode->outList(filter, descriptor::kOwnerToAny);
    Node::HandleSet nodes;
    node.outs(nodes, filter, descriptor::kOwnerToAny);
    return {nodes.begin(), nodes.end()};
}

NodeList inNodes(Node::Handle& node, const RelationshipDescriptor& filter)
{
    if (auto* pNode = dynamic_cast<DataNodeHandle*>(&node))
        return pNode->inList(filter, descriptor::kOwnerToAny);
    Node::HandleSet nodes;
    node.ins(nodes, filter, descriptor::kOwnerToAny);
    return {nodes.begin(), nodes.end()};
}

NodeList childNodes(Node::Handle& folder)
{
    using namespace descriptor;
    NodeList children;
    // The order of the filters is the order of the result: resources, then folders, then segments.
    for (const RelationshipDescriptor* pFilter : {&kFolderToResource, &kFolderToFolder, &kFolderToSegment}) {
        NodeList some = outNodes(folder, *pFilter);
        children.insert(children.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return children;
}

SharedPtr<Node::Handle> parentNode(Node::Handle& node)
{
    Node::HandleSet parents;
    // Takes the first of the set, so the answer is definite only where a node has one parent;
    // without a parent it is null.
    return node.ins(parents, descriptor::kOwnerToAny, descriptor::kBindOnly) > 0 ? *parents.begin() : nullptr;
}

} // namespace zel::infrastructure
