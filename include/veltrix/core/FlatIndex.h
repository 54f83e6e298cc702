#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace veltrix::platform::core {

/// What marks a free slot of a `FlatIndex`: an empty pointer, or a number of all ones.
template <class Position>
struct tFreePosition {
    static Position free() { return Position(); }
    static bool isFree(const Position& position) { return !position; }
};

template <>
struct tFreePosition<std::uint32_t> {
    static constexpr std::uint32_t free() { return UINT32_MAX; }
    static constexpr bool isFree(std::uint32_t nPosition) { return nPosition == UINT32_MAX; }
};

/// Finds the positions of keys that it does not hold. Each slot holds a key's hash and its position, which tells the
/// owner where the key is, so a search compares only keys whose hashes agree, and growing reads no key. Any number of
/// positions may share a key or a hash; the caller's `matches` tells them apart.
///
/// Linear probing over a power of two of slots, at most three quarters of them taken, none before the first entry. An
/// erase moves back each later entry whose search crosses the gap, so no slot is ever marked gone. Entering a
/// position may move every other, so a pointer into the index lasts until the next change. Not synchronised: its
/// owner guards it.
template <class Position, class Free = tFreePosition<Position>>
class FlatIndex {
public:
    FlatIndex() = default;
    FlatIndex(const FlatIndex& other) { *this = other; }
    FlatIndex(FlatIndex&& other) noexcept
        : _slots(std::move(other._slots)),
          _nCapacity(std::exchange(other._nCapacity, 0)),
          _nSize(std::exchange(other._nSize, 0))
    {}
    FlatIndex& operator=(const FlatIndex& other)
    {
        if (this != &other) {
            FlatIndex copy;
            copy._slots.reset(other._nCapacity == 0 ? nullptr : new Slot[other._nCapacity]);
            std::copy(other._slots.get(), other._slots.get() + other._nCapacity, copy._slots.get());
            copy._nCapacity = other._nCapacity;
            copy._nSize = other._nSize;
            *this = std::move(copy);
        }
        return *this;
    }
    /// The positions that this held are destroyed once it holds the others.
    FlatIndex& operator=(FlatIndex&& other) noexcept
    {
        FlatIndex gone(std::move(*this));
        _slots = std::move(other._slots);
        _nCapacity = std::exchange(other._nCapacity, 0);
        _nSize = std::exchange(other._nSize, 0);
        return *this;
    }

    std::size_t size() const { return _nSize; }
    bool empty() const { return _nSize == 0; }

    /// The first position of the hash that `matches`, or null. `matches` is asked only of positions whose hash agrees.
    template <class Matches>
    const Position* find(std::size_t nHash, Matches matches) const
    {
        if (_nCapacity == 0)
            return nullptr;
        const Slot& slot = _slots[_probe(stored(nHash), matches)];
        return Free::isFree(slot.position) ? nullptr : &slot.position;
    }
    template <class Matches>
    Position* find(std::size_t nHash, Matches matches)
    {
        return const_cast<Position*>(std::as_const(*this).find(nHash, matches));
    }

    /// Calls `visit` with each position whose hash agrees, in no particular order.
    template <class Visit>
    void forEachOfHash(std::size_t nHash, Visit visit) const
    {
        find(nHash, [&](const Position& position) {
            visit(position);
            return false;
        });
    }

    /// Adds the position, even when another of the same key is in.
    Position& insert(std::size_t nHash, Position position)
    {
        reserve(_nSize + 1);
        const std::uint32_t nStored = stored(nHash);
        std::size_t nAt = nStored & _mask();
        while (!Free::isFree(_slots[nAt].position))
            nAt = _next(nAt);
        _slots[nAt] = {nStored, std::move(position)};
        ++_nSize;
        return _slots[nAt].position;
    }

    /// Takes out the first position of the hash that `matches`; false when none does. The position is destroyed once
    /// the index is whole again.
    template <class Matches>
    bool erase(std::size_t nHash, Matches matches)
    {
        if (_nCapacity == 0)
            return false;
        std::size_t nGap = _probe(stored(nHash), matches);
        if (Free::isFree(_slots[nGap].position))
            return false;
        [[maybe_unused]] const Position gone = std::exchange(_slots[nGap].position, Free::free());
        [[maybe_unused]] const std::size_t nFirst = nGap;
        for (std::size_t nAt = _next(nGap); !Free::isFree(_slots[nAt].position); nAt = _next(nAt)) {
            if (_distance(_home(_slots[nAt].nHash), nAt) >= _distance(nGap, nAt)) {
                _slots[nGap] = std::move(_slots[nAt]);
                _slots[nAt].position = Free::free();
                nGap = nAt;
            }
        }
        --_nSize;
        assert(_runIsSound(nFirst) && _runIsSound(_next(nFirst)));
        return true;
    }

    /// Makes room for that many positions, so that entering them allocates nothing more.
    void reserve(std::size_t nCount)
    {
        if (nCount * 4 <= _nCapacity * 3)
            return;
        std::size_t nCapacity = std::max<std::size_t>(knFirstCapacity, 2 * _nCapacity);
        while (nCount * 4 > nCapacity * 3)
            nCapacity *= 2;
        _rehash(nCapacity);
    }

    /// Takes out every position and gives back the slots. The positions are destroyed once the index is empty.
    void clear() { FlatIndex gone(std::move(*this)); }

    /// Calls `visit` with every position, in no particular order.
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (std::size_t nAt = 0; nAt < _nCapacity; ++nAt)
            if (!Free::isFree(_slots[nAt].position))
                visit(_slots[nAt].position);
    }

    /// Whether the slots are a power of two and at most three quarters taken, their count is right, and a search from
    /// each entry's home meets no free slot before the entry. A debug build checks this after growing and erasing.
    bool isSound() const
    {
        if (_nCapacity == 0)
            return _nSize == 0 && !_slots;
        std::size_t nTaken = 0;
        for (std::size_t nAt = 0; nAt < _nCapacity; ++nAt) {
            if (Free::isFree(_slots[nAt].position))
                continue;
            if (!_isReachable(nAt))
                return false;
            ++nTaken;
        }
        return (_nCapacity & _mask()) == 0 && nTaken == _nSize && _nSize * 4 <= _nCapacity * 3;
    }

    /// As `isSound`, and each entry holds the hash that `hashOf` gives for its position.
    template <class HashOf>
    bool isSound(HashOf hashOf) const
    {
        for (std::size_t nAt = 0; nAt < _nCapacity; ++nAt)
            if (!Free::isFree(_slots[nAt].position) && _slots[nAt].nHash != stored(hashOf(_slots[nAt].position)))
                return false;
        return isSound();
    }

    /// What a slot keeps of a hash. Multiplying carries every bit of the hash into the high half, which is kept, so a
    /// hash whose low bits vary little still spreads.
    static std::uint32_t stored(std::size_t nHash)
    {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(nHash) * 0x9e3779b97f4a7c15u >> 32);
    }

private:
    static constexpr std::size_t knFirstCapacity = 8;

    struct Slot {
        std::uint32_t nHash = 0;
        Position position = Free::free();
    };

    std::size_t _mask() const { return _nCapacity - 1; }
    std::size_t _next(std::size_t nAt) const { return (nAt + 1) & _mask(); }
    std::size_t _home(std::uint32_t nStored) const { return nStored & _mask(); }
    /// How many steps a search takes from `nFrom` to `nTo`.
    std::size_t _distance(std::size_t nFrom, std::size_t nTo) const { return (nTo - nFrom) & _mask(); }

    /// The slot of the first position that matches, or else the free slot that ends the search. There are slots.
    template <class Matches>
    std::size_t _probe(std::uint32_t nStored, Matches& matches) const
    {
        std::size_t nAt = _home(nStored);
        while (!Free::isFree(_slots[nAt].position) &&
               !(_slots[nAt].nHash == nStored && matches(std::as_const(_slots[nAt].position))))
            nAt = _next(nAt);
        return nAt;
    }

    void _rehash(std::size_t nCapacity)
    {
        FlatIndex grown;
        grown._slots.reset(new Slot[nCapacity]);
        grown._nCapacity = nCapacity;
        for (std::size_t nAt = 0; nAt < _nCapacity; ++nAt) {
            Slot& slot = _slots[nAt];
            if (Free::isFree(slot.position))
                continue;
            std::size_t nTo = grown._home(slot.nHash);
            while (!Free::isFree(grown._slots[nTo].position))
                nTo = grown._next(nTo);
            grown._slots[nTo] = std::move(slot);
        }
        grown._nSize = _nSize;
        *this = std::move(grown);
        assert(isSound());
    }

    bool _isReachable(std::size_t nAt) const
    {
        for (std::size_t nStep = _home(_slots[nAt].nHash); nStep != nAt; nStep = _next(nStep))
            if (Free::isFree(_slots[nStep].position))
                return false;
        return true;
    }

    /// Whether every entry of the run that starts at `nAt` is reachable.
    bool _runIsSound(std::size_t nAt) const
    {
        for (; !Free::isFree(_slots[nAt].position); nAt = _next(nAt))
            if (!_isReachable(nAt))
                return false;
        return true;
    }

    std::unique_ptr<Slot[]> _slots;
    std::size_t _nCapacity = 0;
    std::size_t _nSize = 0;
};

} // namespace veltrix::platform::core
