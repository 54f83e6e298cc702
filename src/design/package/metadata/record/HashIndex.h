#pragma once

#include "design/package/metadata/record/Base.h"

#include <veltrix/core/FlatIndex.h>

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
        const std::uint32_t* pValue =
            _values.find(hashOf(key), [&](std::uint32_t nValue) { return sameBytes(key, keyOf(nValue)); });
        return pValue ? *pValue : kNoIndex;
    }

    void insert(Bytes key, std::uint32_t nValue) { _values.insert(hashOf(key), nValue); }
    void erase(Bytes key, std::uint32_t nValue)
    {
        _values.erase(hashOf(key), [&](std::uint32_t nEach) { return nEach == nValue; });
    }

private:
    static std::size_t hashOf(Bytes key)
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    }

    core::FlatIndex<std::uint32_t> _values;
};

} // namespace zel::data::Record
