#pragma once

#include "design/package/metadata/record/Base.h"

#include <vector>

namespace zel::data::Record {

/// A list of 32-bit numbers.
class Offsets : public Base {
public:
    static constexpr std::size_t kHeaderSize = 1;

    Offsets(IDataStore& store, Offset nOffset) : Base(store, nOffset) {}

    /// A new, empty record.
    explicit Offsets(IDataStore& store) : Base(store, Kind::eOffsets, kHeaderSize) {}

    std::uint32_t count() const { return static_cast<std::uint32_t>((bytes().size() - kHeaderSize) / kWordSize); }
    std::uint32_t at(std::uint32_t i) const { return _get(_position(i)); }

    /// A list that is too short grows, with zeros.
    void set(std::uint32_t i, std::uint32_t nValue) { _write(_position(i), bytesOf(nValue)); }
    void append(std::uint32_t nValue) { set(count(), nValue); }
    void resize(std::uint32_t nCount) { store().resize(offset(), _position(nCount)); }

    std::vector<std::uint32_t> all() const
    {
        std::vector<std::uint32_t> values(count());
        store().readAt(offset(), kHeaderSize, values.data(), values.size() * kWordSize);
        return values;
    }

    /// Copies a run of entries to another place, which it may overlap.
    void move(std::uint32_t nFrom, std::uint32_t nTo, std::uint32_t nCount)
    {
        if (nFrom != nTo)
            _write(_position(nTo), bytes().subspan(_position(nFrom), std::size_t{nCount} * kWordSize));
    }

    void assign(std::span<const std::uint32_t> values)
    {
        _replace(kHeaderSize, bytes().size() - kHeaderSize, std::as_bytes(values));
    }

private:
    static std::size_t _position(std::size_t i) { return kHeaderSize + i * kWordSize; }
};

} // namespace zel::data::Record
