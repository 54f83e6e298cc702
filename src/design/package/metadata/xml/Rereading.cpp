#include "design/package/metadata/xml/Rereading.h"

#include "design/package/metadata/record/Comparison.h"
#include "design/package/metadata/record/Definition.h"
#include "design/package/metadata/record/DisplayNames.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Table.h"
#include "design/package/metadata/xml/Reading.h"

#include <algorithm>

namespace zel::data {
namespace {

using namespace Record;

/// What bases may add when the text is read. The rest of the reader's allowance is left to the includes.
constexpr std::uint64_t kMaxInheritance = Reading::kMaxGrowth / 2;

/// An element replaces values and attributes, but can only add to the display names and the unit defaults.
bool canRestate(IDataStore& store, Offset nItem, Offset nGiven)
{
    const DisplayNames names(store, nItem);
    const DisplayNames givenNames(store, nGiven);
    bool bCan = sameTypes(store, nItem, nGiven) && givenNames.count() <= names.count();
    for (std::uint32_t i = 0; bCan && i < givenNames.count(); ++i)
        bCan = names.locale(i) == givenNames.locale(i);
    return bCan && (kindAt(store, nItem) != Kind::eTable ||
                    std::ranges::includes(Table(store, nItem).quantities(), Table(store, nGiven).quantities()));
}

} // namespace

Rereading::Rereading(IDataStore& store, Offset nTop)
    : _store(store), _bFragment(nTop == BADOFF || kindAt(store, nTop) != Kind::eRoot), _allowance(kMaxInheritance)
{}

std::optional<Rereading::Statement> Rereading::enter(Offset nItem)
{
    const Entity item(_store, nItem);
    const Kind eKind = item.kind();
    KnownSet* pParent = _stack.empty() ? nullptr : _stack.back().pSet;
    const bool bIncluded = (_bFragment || (pParent != nullptr && pParent->bIncluded)) && cameFromElsewhere(item);

    Offset* pPlace = nullptr;
    if (pParent != nullptr && !pParent->given.empty()) {
        if (const auto found = pParent->given.find(item.name()); found != pParent->given.end())
            pPlace = &pParent->members[found->second];
    }
    const Offset nGiven = pPlace != nullptr ? *pPlace : BADOFF;

    if (item.has(kDefinedElsewhere) && bIncluded) {
        if (holdsMembers(eKind))
            (_sets[nItem] = _asStored(nItem)).bOpen = false;
        return std::nullopt;
    }
    if (item.has(kDefinedElsewhere) && nGiven != BADOFF && _fit({{nItem, nGiven, true}}) == Fit::eSame)
        return std::nullopt;

    if (pPlace != nullptr)
        *pPlace = nItem;
    else if (pParent != nullptr && !pParent->bIncluded)
        pParent->members.push_back(nItem);

    const bool bDocument = _stack.empty() || eKind == Kind::eInclude;
    Frame frame{nullptr, bDocument ? nItem : _stack.back().nDocument};
    Statement statement;
    if (holdsMembers(eKind)) {
        frame.pSet = &_open(item, nGiven, bIncluded || eKind == Kind::eInclude, frame.nDocument);
        statement.zBase = frame.pSet->zBase;
    }
    if (nGiven != BADOFF)
        statement.inherited = Cache::Inherited::of({_store, nGiven});
    else if (bIncluded)
        statement.inherited = Cache::of(_store).inherited.at(nItem);
    _stack.push_back(frame);
    return statement;
}

void Rereading::leave()
{
    if (_stack.back().pSet != nullptr)
        _stack.back().pSet->bOpen = false;
    _stack.pop_back();
}

Rereading::KnownSet& Rereading::_open(Entity set, Offset nGiven, bool bIncluded, Offset nDocument)
{
    KnownSet& known = _sets[set.offset()];
    if (bIncluded || _bFragment) {
        known = _asStored(set.offset());
    } else if (nGiven != BADOFF) {
        // A restatement repeats the base that the reader has, and derives nothing from it.
        const auto found = _sets.find(nGiven);
        known.zBase = found != _sets.end() ? found->second.zBase : Definition::of({_store, nGiven}).zBase;
        _give(known, nGiven);
    } else {
        known.zBase = Definition::of(set).zBase;
        if (!_derive(set.offset(), known, nDocument))
            known = {};
    }
    return known;
}

Rereading::KnownSet Rereading::_asStored(Offset nSet) const
{
    return {Definition::of({_store, nSet}).zBase, Members(_store, nSet).all(), {}, true};
}

bool Rereading::_derive(Offset nSet, KnownSet& known, Offset nDocument)
{
    for (const std::u16string_view zPath : basePaths(known.zBase)) {
        const std::optional<Offset> nBase = _resolve(nDocument, zPath);
        if (!nBase)
            return false;
        if (*nBase == BADOFF || !isDerivable(kindAt(_store, *nBase)))
            continue;
        if (_allowance.left() == 0 || !_allowance.spend(copyCost(_store, *nBase)))
            return false;
        _give(known, *nBase);
    }

    std::vector<Pair> pairs;
    return known.members.empty() || (_pairMembers(nSet, known.members, false, pairs) != Fit::eConflicting &&
                                     _fit(std::move(pairs)) != Fit::eConflicting);
}

void Rereading::_give(KnownSet& known, Offset nSource) const
{
    for (const Offset nMember : _copiedFrom(nSource)) {
        if (known.given.emplace(Entity(_store, nMember).name(), known.members.size()).second)
            known.members.push_back(nMember);
    }
}

std::vector<Offset> Rereading::_copiedFrom(Offset nSource) const
{
    const auto found = _sets.find(nSource);
    std::vector<Offset> members = found != _sets.end() ? found->second.members : Members(_store, nSource).all();
    std::erase_if(members, [this](Offset nMember) { return !isCopyable(kindAt(_store, nMember)); });
    return members;
}

std::optional<Offset> Rereading::_resolve(Offset nDocument, std::u16string_view zPath) const
{
    static const KnownSet kUnvisited{{}, {}, {}, true, false};
    const auto knownAt = [this](Offset nSet) -> const KnownSet& {
        const auto found = _sets.find(nSet);
        return found != _sets.end() ? found->second : kUnvisited;
    };

    for (Offset nAt = nDocument;;) {
        const std::size_t nDot = zPath.find(u'.');
        const std::u16string zName(zPath.substr(0, nDot));
        const KnownSet& known = knownAt(nAt);
        const auto given = known.given.find(zName);
        nAt = given != known.given.end() ? known.members[given->second] : Members(_store, nAt).find(zName);
        if (nAt == BADOFF || !holdsMembers(kindAt(_store, nAt)))
            return BADOFF;

        // Of what is yet to be written the reader has nothing, or what an include had before it was changed.
        if (known.bOpen && given == known.given.end() && !_sets.contains(nAt))
            return known.bIncluded ? std::nullopt : std::optional(BADOFF);
        if (nDot == std::u16string_view::npos)
            return knownAt(nAt).bOpen ? std::nullopt : std::optional(nAt);
        zPath.remove_prefix(nDot + 1);
    }
}

Rereading::Fit Rereading::_fit(std::vector<Pair> pending) const
{
    Fit eFit = Fit::eSame;
    while (!pending.empty() && eFit != Fit::eConflicting) {
        const auto [nItem, nGiven, bMayGain] = pending.back();
        pending.pop_back();
        if (!sameContent(_store, nItem, nGiven))
            eFit = canRestate(_store, nItem, nGiven) ? Fit::eRestatable : Fit::eConflicting;
        if (eFit != Fit::eConflicting && holdsMembers(kindAt(_store, nItem)))
            eFit = std::max(eFit, _pairMembers(nItem, _copiedFrom(nGiven), bMayGain, pending));
    }
    return eFit;
}

Rereading::Fit Rereading::_pairMembers(Offset nSet, const std::vector<Offset>& given, bool bMayGain,
                                       std::vector<Pair>& pairs) const
{
    const Members members(_store, nSet);
    bMayGain = bMayGain || Cache::of(_store).incomplete.contains(nSet);

    std::uint32_t nPaired = 0;
    bool bInOrder = true;
    for (const Offset nGiven : given) {
        if (const Offset nMember = members.findNamesake(nGiven); nMember != BADOFF) {
            bInOrder &= members.at(nPaired++) == nMember;
            pairs.push_back({nMember, nGiven, bMayGain});
        }
    }
    if (nPaired < given.size() ? !bMayGain : !bInOrder)
        return Fit::eConflicting;
    return nPaired < members.count() ? Fit::eRestatable : Fit::eSame;
}

} // namespace zel::data
