/*
 * Keys nodes by the hash of their names, so a name must not change while its node is in the index:
 * erase hashes it again.
 */
#include "data/NameIndex.h"

#include "data/Node.h"

namespace veltrix::platform::data {
namespace {

constexpr std::hash<std::u16string_view> hashOf;

} // namespace

Node* NameIndex::find(std::u16string_view zName) const
{
    // Different names may share a hash, so the name itself decides.
    Node* const* ppNode = _nodes.find(hashOf(zName), [&](const Node* pNode) { return pNode->record().zName == zName; });
    return ppNode ? *ppNode : nullptr;
}

void NameIndex::insert(Node& node)
{
    _nodes.insert(hashOf(node.record().zName), &node);
}

void NameIndex::erase(const Node& node)
{
    _nodes.erase(hashOf(node.record().zName), [&](const Node* pNode) { return pNode == &node; });
}

} // namespace veltrix::platform::data
