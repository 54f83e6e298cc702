#pragma once

#include <veltrix/core/FlatIndex.h>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace veltrix::platform::core {

/// What a `FlatSet` finds an entry by: the entry itself.
struct tEntryIsKey {
    template <class Entry>
    const Entry& operator()(const Entry& entry) const
    {
        return entry;
    }
};

/// What a `FlatMap` finds an entry by: its first.
struct tFirstIsKey {
    template <class Entry>
    const auto& operator()(const Entry& entry) const
    {
        return entry.first;
    }
};

/// Entries that hold their own keys, one after another in a vector, found through a `FlatIndex` of their places. At
/// most one entry has a key. `Hash` and `Equal` take the stored key and whatever a caller searches by, so a search by a
/// view makes no key; a hash must agree with `Equal`.
///
/// Iterating visits the entries in the order they came, until an erase moves the last one into the gap that it leaves;
/// `eraseIf` keeps the order. A pointer or an iterator to an entry lasts until the next change. Not synchronised: its
/// owner guards it.
template <class Entry, class KeyOf, class Hash, class Equal>
class FlatTable {
public:
    using value_type = Entry;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    /// Null when no entry has the key.
    template <class Key>
    const Entry* find(const Key& key) const
    {
        const std::uint32_t* pPlace = _places.find(Hash()(key), _keyed(key));
        return pPlace ? &_entries[*pPlace] : nullptr;
    }
    template <class Key>
    Entry* find(const Key& key)
    {
        return const_cast<Entry*>(std::as_const(*this).find(key));
    }

    template <class Key>
    bool contains(const Key& key) const
    {
        return find(key) != nullptr;
    }

    /// Enters an entry made of the key and the arguments, unless one of the key is in already. Answers the entry of
    /// the key and whether it is new.
    template <class Key, class... Args>
    std::pair<Entry*, bool> tryEmplace(Key&& key, Args&&... args)
    {
        const std::size_t nHash = Hash()(key);
        if (std::uint32_t* pPlace = _places.find(nHash, _keyed(key)))
            return {&_entries[*pPlace], false};
        // The index makes its room first, so that running out of memory leaves no entry that it cannot find.
        _places.reserve(_entries.size() + 1);
        _entries.emplace_back(std::forward<Key>(key), std::forward<Args>(args)...);
        _places.insert(nHash, static_cast<std::uint32_t>(_entries.size() - 1));
        return {&_entries.back(), true};
    }

    /// Takes out the entry of the key; false when there is none. The last entry takes its place, and the entry is
    /// destroyed once the table is whole again, so its end may look the table up.
    template <class Key>
    bool erase(const Key& key)
    {
        std::uint32_t nPlace = 0;
        const bool bIn = _places.erase(Hash()(key), [&](std::uint32_t nAt) {
            nPlace = nAt;
            return Equal()(KeyOf()(_entries[nAt]), key);
        });
        if (!bIn)
            return false;
        [[maybe_unused]] const Entry gone = std::move(_entries[nPlace]);
        const auto nLast = static_cast<std::uint32_t>(_entries.size() - 1);
        if (nPlace != nLast) {
            _entries[nPlace] = std::move(_entries[nLast]);
            *_places.find(Hash()(KeyOf()(_entries[nPlace])), [&](std::uint32_t nAt) { return nAt == nLast; }) = nPlace;
        }
        _entries.pop_back();
        assert(_places.size() == _entries.size() &&
               (nPlace == nLast || find(KeyOf()(_entries[nPlace])) == &_entries[nPlace]));
        return true;
    }

    /// Takes out every entry for which `drop` is true, keeping the order of the others, and answers how many went.
    /// They are destroyed once the table is whole again. When `drop` throws or memory runs out, every entry stays,
    /// those that `drop` kept first.
    template <class Drop>
    std::size_t eraseIf(Drop drop)
    {
        // Whatever can fail comes before the table changes for good: the index's room, each `drop` and the room of what
        // goes. Until then the entries only change places.
        FlatIndex<std::uint32_t> places;
        places.reserve(_entries.size());
        std::size_t nKept = 0;
        std::vector<Entry> gone;
        try {
            for (std::size_t nAt = 0; nAt < _entries.size(); ++nAt) {
                if (drop(std::as_const(_entries[nAt])))
                    continue;
                if (nKept != nAt)
                    std::swap(_entries[nKept], _entries[nAt]);
                ++nKept;
            }
            if (nKept == _entries.size())
                return 0;
            gone.reserve(_entries.size() - nKept);
        } catch (...) {
            _places = _indexed(std::move(places), _entries.size());
            throw;
        }
        std::move(_entries.begin() + static_cast<std::ptrdiff_t>(nKept), _entries.end(), std::back_inserter(gone));
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(nKept), _entries.end());
        _places = _indexed(std::move(places), nKept);
        assert(isSound());
        return gone.size();
    }

    /// Makes room for that many entries.
    void reserve(std::size_t nCount)
    {
        _entries.reserve(nCount);
        _places.reserve(nCount);
    }

    /// Gives back the room that no entry uses.
    void shrinkToFit()
    {
        _entries.shrink_to_fit();
        _reindex();
    }

    /// The entries are destroyed once the table is empty.
    void clear()
    {
        const std::vector<Entry> gone = std::exchange(_entries, {});
        _places.clear();
    }

    /// Whether the index is sound, holds each entry's hash, and finds each entry at its own place. A debug build checks
    /// this after every `eraseIf`, and after an erase the runs that it changed and the entry that it moved.
    bool isSound() const
    {
        if (_places.size() != _entries.size() ||
            !_places.isSound([&](std::uint32_t nAt) { return Hash()(KeyOf()(_entries[nAt])); }))
            return false;
        for (std::size_t nAt = 0; nAt < _entries.size(); ++nAt)
            if (find(KeyOf()(_entries[nAt])) != &_entries[nAt])
                return false;
        return true;
    }

private:
    template <class Key>
    auto _keyed(const Key& key) const
    {
        return [this, &key](std::uint32_t nAt) { return Equal()(KeyOf()(_entries[nAt]), key); };
    }

    void _reindex()
    {
        FlatIndex<std::uint32_t> places;
        places.reserve(_entries.size());
        _places = _indexed(std::move(places), _entries.size());
        assert(isSound());
    }

    /// Enters the places of the first `nCount` entries into an empty index that has room for them, so it allocates
    /// nothing.
    FlatIndex<std::uint32_t> _indexed(FlatIndex<std::uint32_t> places, std::size_t nCount) const
    {
        for (std::size_t nAt = 0; nAt < nCount; ++nAt)
            places.insert(Hash()(KeyOf()(_entries[nAt])), static_cast<std::uint32_t>(nAt));
        return places;
    }

    std::vector<Entry> _entries;
    FlatIndex<std::uint32_t> _places;
};

/// Values by their keys; each entry is a `std::pair` of the key and its value.
template <class Key, class Value, class Hash = std::hash<Key>, class Equal = std::equal_to<>>
using FlatMap = FlatTable<std::pair<Key, Value>, tFirstIsKey, Hash, Equal>;

/// Keys alone.
template <class Key, class Hash = std::hash<Key>, class Equal = std::equal_to<>>
using FlatSet = FlatTable<Key, tEntryIsKey, Hash, Equal>;

} // namespace veltrix::platform::core
