#pragma once

#include "design/package/metadata/record/Entity.h"

namespace zel::data::Record {

/// An item's names for people: pairs of a locale and a text, one for each locale, in a strings record.
class DisplayNames {
public:
    DisplayNames(IDataStore& store, Offset nItem) : _item(store, nItem) {}

    std::uint32_t count() const;

    /// Both are empty past the end.
    std::u16string locale(std::uint32_t nPair) const { return _text(nPair, 0); }
    std::u16string name(std::uint32_t nPair) const { return _text(nPair, 1); }

    /// kNoIndex when the locale has no pair.
    std::uint32_t find(std::u16string_view zLocale) const;

    /// Answers the index of the locale's pair.
    std::uint32_t set(std::u16string_view zLocale, std::u16string_view zName);

    void drop();

private:
    std::u16string _text(std::uint32_t nPair, std::uint32_t nHalf) const;

    Entity _item;
};

} // namespace zel::data::Record
