#pragma once

#include "design/package/metadata/record/Offsets.h"

namespace zel::data::Record {

/// A list of texts, or of binary values, end to end. Their lengths are in an offsets record that it owns.
class Strings : public Base {
public:
    static constexpr std::size_t kHeaderSize = 9;

    Strings(IDataStore& store, Offset nOffset) : Base(store, nOffset) {}

    /// A new, empty record.
    explicit Strings(IDataStore& store);

    std::uint32_t count() const { return _get(kCountAt); }
    Offsets lengths() const { return {store(), _get(kLengthsAt)}; }

    /// The index is below the count.
    Bytes at(std::uint32_t i) const;

    /// A list that is too short grows, with empty texts.
    void set(std::uint32_t i, Bytes text);
    void clear();

    /// Puts the replacements that the cache held back into the record.
    void settle();

    Strings copy();
    void free();

private:
    static constexpr std::size_t kCountAt = 1;
    static constexpr std::size_t kLengthsAt = 5;

    std::size_t _start(std::uint32_t i) const;
    void _append(std::uint32_t i, Bytes text);
};

} // namespace zel::data::Record
