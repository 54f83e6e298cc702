#include <zel/design/infrastructure/Nodes.h>

namespace zel::infrastructure {

NodeList outNodes(Node::Handle& node, const RelationshipDescriptor& filter)
{
    Node::HandleSet nodes;
    node.outs(nodes, filter, descriptor::kOwnerToAny);
    return {nodes.begin(), nodes.end()};
}

NodeList inNodes(Node::Handle& node, const RelationshipDescriptor& filter)
{
    Node::HandleSet nodes;
    node.ins(nodes, filter, descriptor::kOwnerToAny);
    return {nodes.begin(), nodes.end()};
}

SharedPtr<Node::Handle> parentNode(Node::Handle& node)
{
    Node::HandleSet parents;
    return node.ins(parents, descriptor::kOwnerToAny, descriptor::kBindOnly) > 0 ? *parents.begin() : nullptr;
}

} // namespace zel::infrastructure
