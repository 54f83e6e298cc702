#include "design/package/metadata/record/Verification.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Property.h"
#include "design/package/metadata/record/Strings.h"
#include "design/package/metadata/record/Table.h"

namespace zel::data::Record {
namespace {

bool isSoundText(Bytes stored)
{
    return stored.size() >= kTerminatorSize && stored.size() % sizeof(char16_t) == 0 &&
           valueOf<char16_t>(stored.last(kTerminatorSize)) == u'\0';
}

bool isSoundValue(ValueType eType, Bytes stored)
{
    return isText(eType) ? isSoundText(stored) : eType == ValueType::eBinary || stored.size() == elementSize(eType);
}

/// Walks the tree and claims each record for one owner, which rules out both sharing and cycles.
class Verifier {
public:
    explicit Verifier(IDataStore& store) : _store(store), _claimed(store.endOffset()) {}

    bool verify()
    {
        if (!_claim(kRootOffset) || kindAt(_store, kRootOffset) != Kind::eRoot)
            return false;

        _pending.push_back({kRootOffset, BADOFF});
        while (!_pending.empty()) {
            const Link link = _pending.back();
            _pending.pop_back();
            if (!_item(Entity(_store, link.nItem), link.nParent))
                return false;
        }
        return true;
    }

    void freeUnclaimed()
    {
        for (Offset nOffset = 0; nOffset < _claimed.size(); ++nOffset) {
            if (!_claimed[nOffset] && _store.contains(nOffset))
                _store.free(nOffset);
        }
    }

private:
    struct Link {
        Offset nItem;
        Offset nParent;
    };

    bool _claim(Offset nOffset)
    {
        if (!_store.contains(nOffset) || _claimed[nOffset] || _store.size(nOffset) == 0)
            return false;
        _claimed[nOffset] = true;
        return true;
    }

    bool _child(Offset nItem, Offset nParent)
    {
        _pending.push_back({nItem, nParent});
        return _claim(nItem) && isNestable(kindAt(_store, nItem));
    }

    bool _offsets(Offset nList)
    {
        return _claim(nList) && kindAt(_store, nList) == Kind::eOffsets &&
               _store.size(nList) % kWordSize == Offsets::kHeaderSize;
    }

    bool _strings(Offset nList, ValueType eType)
    {
        if (!_claim(nList) || kindAt(_store, nList) != Kind::eStrings || _store.size(nList) < Strings::kHeaderSize)
            return false;

        const Strings strings(_store, nList);
        const Offsets lengths = strings.lengths();
        if (!_offsets(lengths.offset()) || lengths.count() < strings.count())
            return false;

        Bytes rest = strings.bytes().subspan(Strings::kHeaderSize);
        for (std::uint32_t i = 0; i < strings.count(); ++i) {
            if (lengths.at(i) > rest.size() || !isSoundValue(eType, rest.first(lengths.at(i))))
                return false;
            rest = rest.subspan(lengths.at(i));
        }
        return rest.empty();
    }

    bool _item(Entity item, Offset nParent)
    {
        const Entity::Layout& layout = item.layout();
        if (item.bytes().size() < layout.nHeaderSize || item.bytes().size() < item.textPosition(layout.nTexts))
            return false;
        if (item.parent() != nParent || !isSoundText(item.storedName()))
            return false;
        if (item.names() != BADOFF && !_strings(item.names(), ValueType::eString))
            return false;

        item.setUsage(0);
        return holdsMembers(item.kind()) ? _set(item) : _property(Property(_store, item.offset()));
    }

    bool _set(const Entity& set)
    {
        if (set.kind() == Kind::eContainer && Container(_store, set.offset()).containerKind() > ContainerKind::eLink)
            return false;
        if (const Table table(_store, set.offset());
            set.kind() == Kind::eTable && table.defaults() != BADOFF && !_offsets(table.defaults()))
            return false;
        if (set.members() != BADOFF && !_offsets(set.members()))
            return false;

        for (const Offset nMember : Members(_store, set.offset()).all()) {
            if (!_child(nMember, set.offset()))
                return false;
        }
        return true;
    }

    /// The keys or the values of an array or map.
    bool _column(ValueType eType, Offset nTexts, std::uint32_t nCount)
    {
        if (!isTextLike(eType))
            return isStorable(eType) && nTexts == BADOFF;
        return _strings(nTexts, eType) && Strings(_store, nTexts).count() == nCount;
    }

    bool _entries(const Property& property)
    {
        const std::uint64_t nCount = property.count();
        const std::uint64_t nEntryBytes = nCount * (inlineSize(property.keyType()) + inlineSize(property.valueType()));
        return property.bytes().size() == property.textPosition(property.layout().nTexts) + nEntryBytes &&
               _column(property.valueType(), property.valueTexts(), property.count()) &&
               (property.kind() != Kind::eMap || _column(property.keyType(), property.keyTexts(), property.count()));
    }

    bool _property(const Property& property)
    {
        const ValueType eType = property.valueType();
        if (!isStorable(eType))
            return false;
        if (property.kind() == Kind::ePrimitive ? !isSoundValue(eType, property.value(0)) : !_entries(property))
            return false;

        for (std::uint32_t i = 0; eType == ValueType::eProperty && i < property.count(); ++i) {
            const Offset nNested = property.nested(i);
            if (nNested == BADOFF)
                continue;
            if (!_child(nNested, BADOFF))
                return false;
            Cache::of(_store).holders[nNested] = property.offset();
        }
        return true;
    }

    IDataStore& _store;
    std::vector<bool> _claimed;
    std::vector<Link> _pending;
};

} // namespace

bool adoptRecords(IDataStore& store)
{
    Verifier verifier(store);
    if (!verifier.verify())
        return false;

    const bool bChanged = store.hasChanges();
    verifier.freeUnclaimed();
    if (!bChanged)
        store.markWritten();
    return true;
}

} // namespace zel::data::Record
