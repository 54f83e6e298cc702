#include "design/package/metadata/record/Tree.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/DisplayNames.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Property.h"
#include "design/package/metadata/record/Strings.h"
#include "design/package/metadata/record/Table.h"

#include <algorithm>

namespace zel::data::Record {
namespace {

/// What a record costs beyond its bytes, and what looking at one costs.
constexpr std::uint64_t kRecordCost = 64;

/// The item and all members below it, each set before its members.
std::vector<Offset> withMembers(IDataStore& store, Offset nItem)
{
    std::vector<Offset> items{nItem};
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (holdsMembers(kindAt(store, items[i])))
            std::ranges::copy(Members(store, items[i]).all(), std::back_inserter(items));
    }
    return items;
}

/// Cuts the item's members and nested properties loose, and adds them to a list.
void detachChildren(IDataStore& store, Offset nItem, std::vector<Offset>& children)
{
    const Kind eKind = kindAt(store, nItem);
    if (holdsMembers(eKind)) {
        Members members(store, nItem);
        std::ranges::copy(members.all(), std::back_inserter(children));
        members.drop();
        if (Table table(store, nItem); eKind == Kind::eTable && table.defaults() != BADOFF) {
            Cache::of(store).free(table.defaults());
            table.setDefaults(BADOFF);
        }
        return;
    }

    Property property(store, nItem);
    if (property.valueType() == ValueType::eProperty) {
        for (std::uint32_t i = 0; i < property.count(); ++i)
            children.push_back(property.nested(i));
        if (eKind == Kind::ePrimitive)
            property.setNested(0, BADOFF);
    }
    if (eKind != Kind::ePrimitive)
        property.truncate();
}

void freeItem(IDataStore& store, Offset nItem)
{
    DisplayNames(store, nItem).drop();
    if (const Property property(store, nItem); holdsValues(property.kind())) {
        for (const Offset nTexts : {property.keyTexts(), property.valueTexts()}) {
            if (nTexts != BADOFF)
                Strings(store, nTexts).free();
        }
    }
    Cache::of(store).free(nItem);
}

void orphan(Entity item)
{
    Cache& cache = Cache::of(item.store());
    item.setParent(BADOFF);
    cache.holders.erase(item.offset());
    cache.orphans.insert(item.offset());
}

void destroyAll(IDataStore& store, std::vector<Offset> doomed)
{
    while (!doomed.empty()) {
        const Entity item(store, doomed.back());
        doomed.pop_back();
        if (item.offset() == BADOFF)
            continue;

        if (item.usage() > 0) {
            orphan(item);
        } else {
            detachChildren(store, item.offset(), doomed);
            freeItem(store, item.offset());
        }
    }
}

/// The bytes of an item's record and of the lists that it owns, but for its members.
std::uint64_t sizeWithLists(const Entity& item)
{
    IDataStore& store = item.store();
    const auto sizeOfTexts = [&](Offset nTexts) {
        const Strings texts(store, nTexts);
        std::uint64_t nSize = 0;
        for (std::uint32_t i = 0; nTexts != BADOFF && i < texts.count(); ++i)
            nSize += texts.at(i).size() + kWordSize;
        return nSize;
    };

    std::uint64_t nSize = item.bytes().size() + sizeOfTexts(item.names());
    if (const Property property(store, item.offset()); holdsValues(item.kind()))
        nSize += sizeOfTexts(property.keyTexts()) + sizeOfTexts(property.valueTexts());
    if (const Table table(store, item.offset()); item.kind() == Kind::eTable && table.defaults() != BADOFF)
        nSize += store.size(table.defaults());
    return nSize;
}

Offset duplicate(IDataStore& store, Offset nRecord)
{
    const Bytes bytes = store.view(nRecord);
    return store.append(bytes.data(), bytes.size());
}

/// A copy of one item without members. Its property-typed values still point at the source's.
Offset copyItem(IDataStore& store, Offset nSource)
{
    Entity copy(store, duplicate(store, nSource));
    copy.setParent(BADOFF);
    copy.setUsage(0);
    if (copy.names() != BADOFF)
        copy.setNames(Strings(store, copy.names()).copy().offset());

    if (holdsMembers(copy.kind()))
        copy.setMembers(BADOFF);
    else
        Property(store, copy.offset()).unshareTexts();

    if (Table table(store, copy.offset()); copy.kind() == Kind::eTable && table.defaults() != BADOFF)
        table.setDefaults(duplicate(store, table.defaults()));
    return copy.offset();
}

/// The root or include that an item's base paths start from.
Offset documentOf(IDataStore& store, Offset nItem)
{
    while (nItem != BADOFF && kindAt(store, nItem) != Kind::eRoot && kindAt(store, nItem) != Kind::eInclude)
        nItem = enclosingItem(store, nItem);
    return nItem;
}

bool importMembers(IDataStore& store, Offset nSet, Offset nDefinition, Allowance& allowance)
{
    Members members(store, nSet);
    for (const Offset nMember : Members(store, nDefinition).all()) {
        if (!allowance.spend(kRecordCost + Entity(store, nMember).storedName().size()))
            return false;
        if (members.findNamesake(nMember) != BADOFF)
            continue;
        if (const Offset nCopy = copyTree(store, nMember, allowance); nCopy != BADOFF) {
            markDefinedElsewhere(store, nCopy, true);
            members.append(nCopy);
        }
    }
    return true;
}

} // namespace

Offset enclosingItem(IDataStore& store, Offset nItem)
{
    if (const Offset nParent = Entity(store, nItem).parent(); nParent != BADOFF)
        return nParent;

    const auto& holders = Cache::of(store).holders;
    const auto found = holders.find(nItem);
    return found != holders.end() ? found->second : BADOFF;
}

bool inUse(IDataStore& store, Offset nItem, std::uint32_t nOwn)
{
    return std::ranges::any_of(withMembers(store, nItem),
                               [&](Offset nAt) { return Entity(store, nAt).usage() > (nAt == nItem ? nOwn : 0); });
}

void destroyTree(IDataStore& store, Offset nItem)
{
    destroyAll(store, {nItem});
}

void clearTree(IDataStore& store, Offset nItem)
{
    std::vector<Offset> children;
    detachChildren(store, nItem, children);
    destroyAll(store, std::move(children));
}

void replaceNested(IDataStore& store, Offset nHolder, std::uint32_t i, Offset nNested)
{
    Property holder(store, nHolder);
    const Offset nOld = holder.nested(i);
    holder.setNested(i, nNested);
    if (nOld != nNested)
        destroyTree(store, nOld);
}

Offset copyTree(IDataStore& store, Offset nItem, Allowance& allowance)
{
    struct Job {
        Offset nSource;
        Offset nCopy;
        bool bWhole;
    };

    if (!isCopyable(kindAt(store, nItem)))
        return BADOFF;

    const std::uint64_t nBytesBefore = store.size();
    const Offset nTop = copyItem(store, nItem);
    for (std::vector<Job> jobs{{nItem, nTop, false}}; !jobs.empty();) {
        const Job job = jobs.back();
        jobs.pop_back();
        const auto follow = [&](Offset nChild, bool bWhole) {
            return jobs.emplace_back(Job{nChild, copyItem(store, nChild), bWhole}).nCopy;
        };

        if (holdsMembers(kindAt(store, job.nSource))) {
            for (const Offset nMember : Members(store, job.nSource).all()) {
                allowance.spend(kRecordCost);
                if (job.bWhole || isCopyable(kindAt(store, nMember)))
                    Members(store, job.nCopy).append(follow(nMember, job.bWhole));
            }
        } else if (Property copy(store, job.nCopy); copy.valueType() == ValueType::eProperty) {
            for (std::uint32_t i = 0; i < copy.count(); ++i) {
                allowance.spend(kRecordCost);
                if (copy.nested(i) != BADOFF)
                    copy.setNested(i, follow(copy.nested(i), true));
            }
        }
    }
    allowance.spend(std::max(store.size(), nBytesBefore) - nBytesBefore);
    return nTop;
}

std::uint64_t copyCost(IDataStore& store, Offset nSet)
{
    std::uint64_t nCost = 0;
    for (std::vector<std::pair<Offset, bool>> pending{{nSet, false}}; !pending.empty();) {
        const auto [nAt, bInValue] = pending.back();
        pending.pop_back();

        const Entity item(store, nAt);
        nCost += 2 * kRecordCost + item.storedName().size();
        if (!bInValue && !isCopyable(item.kind()))
            continue;

        nCost += sizeWithLists(item);
        if (holdsMembers(item.kind())) {
            for (const Offset nMember : Members(store, nAt).all())
                pending.emplace_back(nMember, bInValue);
        } else if (const Property property(store, nAt); property.valueType() == ValueType::eProperty) {
            nCost += property.count() * kRecordCost;
            for (std::uint32_t i = 0; i < property.count(); ++i) {
                if (property.nested(i) != BADOFF)
                    pending.emplace_back(property.nested(i), true);
            }
        }
    }
    return nCost;
}

std::vector<std::u16string_view> basePaths(std::u16string_view zBases)
{
    std::vector<std::u16string_view> paths;
    while (!zBases.empty()) {
        paths.push_back(zBases.substr(0, zBases.find(u';')));
        zBases.remove_prefix(std::min(paths.back().size() + 1, zBases.size()));
    }
    return paths;
}

bool inherit(IDataStore& store, Offset nSet, std::u16string_view zBases, Allowance& allowance)
{
    const Offset nDocument = documentOf(store, nSet);
    for (const std::u16string_view zPath : basePaths(zBases)) {
        const Offset nDefinition = resolveSchemaPath(store, nDocument, zPath);
        if (nDefinition == BADOFF || !isDerivable(kindAt(store, nDefinition)))
            continue;
        if (allowance.left() == 0 || !importMembers(store, nSet, nDefinition, allowance))
            return false;
    }
    return true;
}

void markDefinedElsewhere(IDataStore& store, Offset nItem, bool bElsewhere)
{
    for (const Offset nAt : withMembers(store, nItem))
        Entity(store, nAt).setFlag(kDefinedElsewhere, bElsewhere);
}

bool cameFromElsewhere(const Entity& item)
{
    return item.has(kDefinedElsewhere) || Cache::of(item.store()).inherited.contains(item.offset());
}

void takeOver(Entity item)
{
    if (!item.has(kDefinedElsewhere))
        return;

    Cache::of(item.store()).inherited[item.offset()] = Cache::Inherited::of(item);
    item.setFlag(kDefinedElsewhere, false);
}

void markLocal(IDataStore& store, Offset nItem)
{
    for (; nItem != BADOFF; nItem = enclosingItem(store, nItem))
        takeOver(Entity(store, nItem));
}

} // namespace zel::data::Record
