#pragma once

#include <veltrix/core/FlatIndex.h>

#include <string_view>

namespace veltrix::platform::data {

class Node;

/// Finds nodes, which it does not own, by their distinct names. The hashes lie in one flat table, so that a lookup
/// among a hundred thousand siblings touches no node but the one it finds; `std::unordered_map` chases a pointer per
/// step.
class NameIndex {
public:
    /// Null when there is none.
    Node* find(std::u16string_view zName) const;
    void insert(Node& node);
    void erase(const Node& node);

private:
    core::FlatIndex<Node*> _nodes;
};

} // namespace veltrix::platform::data
