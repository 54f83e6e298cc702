#pragma once

#include "design/package/metadata/record/Entity.h"
#include "design/package/metadata/record/HashIndex.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zel {
class IDesignPackage;
struct MetadataSettings;
} // namespace zel

namespace zel::data::Record {

/// What is known about a store's records beyond their bytes. A store has one, so every object on a record sees the
/// same. It keeps long lists from making each operation linear, and holds the few facts that the layout has no field
/// for.
class Cache final : public IDataStore::Attachment {
public:
    /// Lists up to this long are scanned, and get nothing here.
    static constexpr std::uint32_t kShortList = 8;

    struct Texts {
        std::vector<std::uint32_t> starts;
        /// Replacements of another length, held back since each would move all that follows it.
        std::unordered_map<std::uint32_t, std::vector<std::byte>> replaced;
    };

    /// Removed members that a set's list still names, since taking each out would move all that follows it.
    struct Departed {
        /// One run of unused entries. It follows a walk that removes as it goes, which then needs no settling.
        std::uint32_t nGapAt = 0;
        std::uint32_t nGapSize = 0;
        std::uint32_t nLastAsked = kNoIndex;
        std::vector<Offset> others;

        std::uint32_t entryOf(std::uint32_t i) const { return i < nGapAt ? i : i + nGapSize; }
    };

    /// Which attributes an item gets from its definition elsewhere. A document must say so when they were taken away.
    struct Inherited {
        static Inherited of(const Entity& item);

        bool bMandatory = false;
        bool bUnit = false;
        bool bLocale = false;
    };

    explicit Cache(IDataStore& store) : _store(store) {}

    static Cache& of(IDataStore& store)
    {
        if (store.attachment() == nullptr)
            store.attach(std::make_unique<Cache>(store));
        return static_cast<Cache&>(*store.attachment());
    }

    /// The value with that key among valueAt(0) to valueAt(nCount - 1), or kNoIndex. The owner of the list reports
    /// later changes through `keyAdded` and `keyRemoved`.
    template <class ValueAt, class KeyOf>
    std::uint32_t lookup(Offset nOwner, std::uint32_t nCount, Bytes key, ValueAt valueAt, KeyOf keyOf)
    {
        if (nCount <= kShortList) {
            for (std::uint32_t i = 0; i < nCount; ++i) {
                if (sameBytes(key, keyOf(valueAt(i))))
                    return valueAt(i);
            }
            return kNoIndex;
        }

        auto found = _indexes.find(nOwner);
        if (found == _indexes.end()) {
            HashIndex index;
            for (std::uint32_t i = 0; i < nCount; ++i)
                index.insert(keyOf(valueAt(i)), valueAt(i));
            found = _indexes.emplace(nOwner, std::move(index)).first;
        }
        return found->second.find(key, keyOf);
    }

    void keyAdded(Offset nOwner, Bytes key, std::uint32_t nValue);
    void keyRemoved(Offset nOwner, Bytes key, std::uint32_t nValue);
    void dropIndex(Offset nOwner) { _indexes.erase(nOwner); }

    /// Frees one record and forgets it.
    void free(Offset nOffset);

    void settle() override;

    /// By strings record.
    std::unordered_map<Offset, Texts> texts;
    /// By set.
    std::unordered_map<Offset, Departed> departed;
    /// By nested property: the record whose value it is.
    std::unordered_map<Offset, Offset> holders;
    /// Records that were destroyed while an item was open on them. They go with their last item.
    std::unordered_set<Offset> orphans;
    /// By item that was defined elsewhere and has since changed.
    std::unordered_map<Offset, Inherited> inherited;
    /// Sets that lack members of their bases, and get them when they are next read: one was removed or renamed, or the
    /// base was only recorded.
    std::unordered_set<Offset> incomplete;
    /// The package whose metadata part the store stands in for, where includes are looked for first; null for none.
    IDesignPackage* pPackage = nullptr;
    /// What reading may reach and cost; the defaults when null.
    const MetadataSettings* pSettings = nullptr;
    /// The part that the store stands for, when it was not read whole and so must not change; empty otherwise.
    WideString zSealedPart;

private:
    IDataStore& _store;
    std::unordered_map<Offset, HashIndex> _indexes;
};

/// Throws `IllegalStateException`, naming the part, for a store that must not change. Callers hold the guard.
ZEL_API void requireChangeable(IDataStore& store);

/// The store's guard, for a change, which a store that must not change refuses.
class ChangeGuard {
public:
    explicit ChangeGuard(IDataStore& store) : _lock(store.guard()) { requireChangeable(store); }

private:
    IDataStore::Guard _lock;
};

/// Gives a store the settings under which its includes are read, as a mapped store has its package's.
ZEL_API void useSettings(IDataStore& store, const MetadataSettings* pSettings);

} // namespace zel::data::Record
