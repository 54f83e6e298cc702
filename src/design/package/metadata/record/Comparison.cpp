/*
 * Compares two items of one store by their content. Each check stops at the first difference, and
 * nested properties are not compared by recursion but queued as pairs, which sameContent works off
 * until one differs or none is left. Deep nesting thus costs heap, not stack.
 */
#include "design/package/metadata/record/Comparison.h"

#include "design/package/metadata/record/Definition.h"
#include "design/package/metadata/record/DisplayNames.h"
#include "design/package/metadata/record/HashIndex.h"
#include "design/package/metadata/record/Map.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Table.h"

#include <algorithm>

namespace zel::data::Record {
namespace {

using Pairs = std::vector<std::pair<Offset, Offset>>;

// Goes by position, so the same names in another order count as different.
bool sameNames(const DisplayNames& left, const DisplayNames& right)
{
    bool bSame = left.count() == right.count();
    for (std::uint32_t i = 0; bSame && i < left.count(); ++i)
        bSame = left.locale(i) == right.locale(i) && left.name(i) == right.name(i);
    return bSame;
}

bool sameDefaults(const Table& left, const Table& right)
{
    return std::ranges::equal(left.quantities(), right.quantities(), [&](std::uint32_t nLeft, std::uint32_t nRight) {
        return left.unitDefault(nLeft) == right.unitDefault(nRight);
    });
}

/// Leaves the nested properties to the caller.
bool sameValues(const Property& left, const Property& right, Pairs& nested)
{
    // Equal counts are settled first, so that each index in the loop below is valid on both sides.
    if (left.unit() != right.unit() || left.locale() != right.locale() || left.count() != right.count())
        return false;

    const auto keyOf = [](const Property& map, std::uint32_t i) { return Map(map.store(), map.offset()).key(i); };
    for (std::uint32_t i = 0; i < left.count(); ++i) {
        // Keys are compared place by place: maps with the same entries in a different order are
        // not the same.
        if (left.kind() == Kind::eMap && !sameBytes(keyOf(left, i), keyOf(right, i)))
            return false;
        // Two nested properties are queued for their content to be compared; in every other case
        // the stored bytes decide.
        if (left.nested(i) != BADOFF && right.nested(i) != BADOFF)
            nested.emplace_back(left.nested(i), right.nested(i));
        else if (!sameBytes(left.value(i), right.value(i)))
            return false;
    }
    return true;
}

// sameTypes must come first: it establishes that both are of one kind, which lets the right item
// be viewed as whatever the left one is.
bool sameItem(IDataStore& store, Offset nLeft, Offset nRight, Pairs& nested)
{
    const Entity left(store, nLeft);
    if (!sameTypes(store, nLeft, nRight) || left.has(kMandatory) != Entity(store, nRight).has(kMandatory) ||
        !sameNames({store, nLeft}, {store, nRight}))
        return false;
    if (holdsValues(left.kind()))
        return sameValues({store, nLeft}, {store, nRight}, nested);
    return left.kind() != Kind::eTable || sameDefaults({store, nLeft}, {store, nRight});
}

// Pairs members by position. With 3 members against 2 it queues two pairs and answers false, at
// which the caller stops without looking at them.
bool pairMembers(const Members& left, const Members& right, Pairs& pairs)
{
    for (std::uint32_t i = 0; i < std::min(left.count(), right.count()); ++i)
        pairs.emplace_back(left.at(i), right.at(i));
    return left.count() == right.count();
}

} // namespace

bool sameTypes(IDataStore& store, Offset nLeft, Offset nRight)
{
    Definition left = Definition::of({store, nLeft});
    const Definition right = Definition::of({store, nRight});
    // Makes the bases equal, so that the comparison of whole definitions ignores them.
    left.zBase = right.zBase;
    return left == right;
}

bool sameContent(IDataStore& store, Offset nLeft, Offset nRight)
{
    Pairs below;
    // The two items go through sameItem alone, so neither their names nor their members count. Two
    // tables with different members can pass here, while tables nested in their values are
    // compared with all their members.
    bool bSame = sameItem(store, nLeft, nRight, below);
    while (bSame && !below.empty()) {
        const auto [nOne, nOther] = below.back();
        below.pop_back();
        // Pairs from the queue must also agree in name, and those that hold members add them to
        // the queue.
        bSame = sameBytes(Entity(store, nOne).storedName(), Entity(store, nOther).storedName()) &&
                sameItem(store, nOne, nOther, below) &&
                (!holdsMembers(kindAt(store, nOne)) || pairMembers({store, nOne}, {store, nOther}, below));
    }
    return bSame;
}

} // namespace zel::data::Record
