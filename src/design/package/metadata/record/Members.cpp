#include "design/package/metadata/record/Members.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Offsets.h"

#include <algorithm>

namespace zel::data::Record {

std::uint32_t Members::count() const
{
    if (_set.members() == BADOFF)
        return 0;

    const auto& departed = Cache::of(_store()).departed;
    const auto found = departed.find(_set.offset());
    const std::size_t nDeparted = found != departed.end() ? found->second.nGapSize + found->second.others.size() : 0;
    return Offsets(_store(), _set.members()).count() - static_cast<std::uint32_t>(nDeparted);
}

Offset Members::at(std::uint32_t i) const
{
    const std::uint32_t nCount = count();
    if (i >= nCount)
        return BADOFF;

    const Offsets list(_store(), _set.members());
    auto& departed = Cache::of(_store()).departed;
    if (nCount <= Cache::kShortList) {
        settle();
        return list.at(i);
    }
    if (!departed[_set.offset()].others.empty())
        settle();

    Cache::Departed& gap = departed[_set.offset()];
    gap.nLastAsked = i;
    return list.at(gap.entryOf(i));
}

std::vector<Offset> Members::all() const
{
    settle();
    return _set.members() != BADOFF ? Offsets(_store(), _set.members()).all() : std::vector<Offset>();
}

bool Members::add(Offset nItem)
{
    if (!_store().contains(nItem) || !isNestable(kindAt(_store(), nItem)) || findNamesake(nItem) != BADOFF)
        return false;
    append(nItem);
    return true;
}

void Members::append(Offset nItem)
{
    if (_set.members() == BADOFF)
        _set.setMembers(Offsets(_store()).offset());
    Offsets(_store(), _set.members()).append(nItem);
    Entity(_store(), nItem).setParent(_set.offset());
    Cache::of(_store()).keyAdded(_set.offset(), _keyOf(nItem), nItem);
}

void Members::erase(Offset nMember)
{
    Cache& cache = Cache::of(_store());
    Cache::Departed& departed = cache.departed[_set.offset()];
    Offsets list(_store(), _set.members());
    if (const std::uint32_t i = departed.nLastAsked; i < count() && list.at(departed.entryOf(i)) == nMember) {
        if (i < departed.nGapAt)
            list.move(i + 1, i + 1 + departed.nGapSize, departed.nGapAt - i - 1);
        else
            list.move(departed.nGapAt + departed.nGapSize, departed.nGapAt, i - departed.nGapAt);
        departed.nGapAt = i;
        ++departed.nGapSize;
    } else {
        departed.others.push_back(nMember);
    }
    cache.keyRemoved(_set.offset(), _keyOf(nMember), nMember);
    Entity(_store(), nMember).setParent(BADOFF);
}

void Members::rename(Offset nMember, std::u16string_view zName)
{
    Cache& cache = Cache::of(_store());
    cache.keyRemoved(_set.offset(), _keyOf(nMember), nMember);
    Entity(_store(), nMember).setName(zName);
    cache.keyAdded(_set.offset(), _keyOf(nMember), nMember);
}

void Members::drop()
{
    if (_set.members() == BADOFF)
        return;

    Cache& cache = Cache::of(_store());
    cache.departed.erase(_set.offset());
    cache.dropIndex(_set.offset());
    _store().free(_set.members());
    _set.setMembers(BADOFF);
}

void Members::settle() const
{
    auto node = Cache::of(_store()).departed.extract(_set.offset());
    if (!node)
        return;

    Offsets list(_store(), _set.members());
    auto& [nGapAt, nGapSize, nLastAsked, others] = node.mapped();
    if (nGapSize == 0 && others.empty())
        return;

    std::vector<Offset> members = list.all();
    members.erase(members.begin() + nGapAt, members.begin() + nGapAt + nGapSize);
    std::ranges::sort(others);
    std::erase_if(members, [&gone = others](Offset nMember) { return std::ranges::binary_search(gone, nMember); });
    list.assign(members);
}

Offset Members::_find(Bytes name) const
{
    static_assert(kNoIndex == BADOFF);
    return Cache::of(_store()).lookup(
        _set.offset(), count(), name, [this](std::uint32_t i) { return at(i); },
        [this](Offset nMember) { return _keyOf(nMember); });
}

Offset resolveSchemaPath(IDataStore& store, Offset nStart, std::u16string_view zPath)
{
    for (Offset nAt = nStart; store.contains(nAt) && holdsMembers(kindAt(store, nAt));) {
        const std::size_t nDot = zPath.find(u'.');
        nAt = Members(store, nAt).find(zPath.substr(0, nDot));
        if (nDot == std::u16string_view::npos)
            return nAt;
        zPath.remove_prefix(nDot + 1);
    }
    return BADOFF;
}

} // namespace zel::data::Record
