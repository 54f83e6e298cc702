#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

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
    struct Slot {
        std::size_t nHash = 0;
        Node* pNode = nullptr;
    };

    /// The slot that holds the name, or else the free one where it belongs.
    std::size_t _probe(std::size_t nHash, std::u16string_view zName) const;
    std::size_t _wrap(std::size_t nPosition) const { return nPosition & (_slots.size() - 1); }

    /// A power of two of them, at most half in use.
    std::vector<Slot> _slots = std::vector<Slot>(32);
    std::size_t _nNodes = 0;
};

} // namespace veltrix::platform::data
