#pragma once

#include <veltrix/core/storage/network/Node.h>
#include <zel/design/infrastructure/RelationshipDescriptor.h>

#include <vector>

namespace zel::infrastructure {

using core::storage::network::Node;
using NodeList = std::vector<SharedPtr<Node::Handle>>;

/// The nodes that the matching connections of a bound node lead to, bound, in the order of their insertion.
ZEL_API NodeList outNodes(Node::Handle& node, const RelationshipDescriptor& filter);

/// The nodes whose matching connections lead to a bound node, likewise.
ZEL_API NodeList inNodes(Node::Handle& node, const RelationshipDescriptor& filter);

/// What the bound node of a folder, segment or component holds: its resources, then its folders, then its segments.
ZEL_API NodeList childNodes(Node::Handle& folder);

/// The folder, segment, component or package root that holds a bound node; empty when nothing does.
ZEL_API SharedPtr<Node::Handle> parentNode(Node::Handle& node);

} // namespace zel::infrastructure
