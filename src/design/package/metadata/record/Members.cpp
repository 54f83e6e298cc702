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
    const std::size_t nDeparted = found != departed.end() ? found->second.nLeading + found->second.others.size() : 0;
    return Offsets(_store(), _set.members()).count() - static_cast<std::uint32_t>(nDeparted);
}

Offset Members::at(std::uint32_t i) const
{
    if (i >= count())
        return BADOFF;

    const auto& departed = Cache::of(_store()).departed;
    const auto found = departed.find(_set.offset());
    if (found != departed.end() && found->second.others.empty())
        i += found->second.nLeading;
    else
        settle();
    return Offsets(_store(), _set.members()).at(i);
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
    if (Offsets list(_store(), _set.members()); list.at(list.count() - 1) == nMember)
        list.resize(list.count() - 1);
    else if (list.at(departed.nLeading) == nMember)
        ++departed.nLeading;
    else
        departed.others.push_back(nMember);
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
    auto& [nLeading, others] = node.mapped();
    if (nLeading == 0 && others.empty())
        return;

    std::vector<Offset> members = list.all();
    members.erase(members.begin(), members.begin() + nLeading);
    std::ranges::sort(others);
    std::erase_if(members, [&](Offset nMember) { return std::ranges::binary_search(others, nMember); });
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
