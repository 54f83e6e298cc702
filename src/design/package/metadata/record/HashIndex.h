#pragma once

#include "design/package/metadata/record/Base.h"

#include <vector>

namespace zel::data::Record {

inline bool sameBytes(Bytes left, Bytes right)
{
    return left.size() == right.size() && (left.empty() || std::memcmp(left.data(), right.data(), left.size()) == 0);
}

/// Finds 32-bit values by keys that it does not copy: the keys stay in their records.
class HashIndex {
public:
    /// kNoIndex when no value has the key. keyOf answers the key of a value.
    template <class KeyOf>
    std::uint32_t find(Bytes key, KeyOf keyOf) const
    {
        const std::uint32_t nHash = _hash(key);
        std::size_t nAt = _wrap(nHash);
        while (_slots[nAt].nValue != kNoIndex &&
               (_slots[nAt].nHash != nHash || !sameBytes(key, keyOf(_slots[nAt].nValue))))
            nAt = _wrap(nAt + 1);
        return _slots[nAt].nValue;
    }

    void insert(Bytes key, std::uint32_t nValue);
    void erase(Bytes key, std::uint32_t nValue);

private:
    struct Slot {
        std::uint32_t nHash = 0;
        std::uint32_t nValue = kNoIndex;
    };

    static std::uint32_t _hash(Bytes key);
    std::size_t _wrap(std::size_t nAt) const { return nAt & (_slots.size() - 1); }
    void _place(Slot slot);

    std::vector<Slot> _slots = std::vector<Slot>(32); ///< Linear probing; a power of two, at most half full.
    std::size_t _nCount = 0;
};

} // namespace zel::data::Record
