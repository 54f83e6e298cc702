/*
 * Keeps a store's side data in step with its records. Key changes go on to an index, freeing a
 * record erases what is filed under its offset, and settling carries held-back edits into the
 * records. The gate that refuses changes to a sealed store is here too.
 */
#include "design/package/metadata/record/Cache.h"

#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Property.h"
#include "design/package/metadata/record/Strings.h"

namespace zel::data::Record {

// Only kinds that hold values are viewed as a Property; for the rest, unit and locale stay false.
Cache::Inherited Cache::Inherited::of(const Entity& item)
{
    if (!holdsValues(item.kind()))
        return {item.has(kMandatory)};

    const Property property(item.store(), item.offset());
    return {item.has(kMandatory), property.unit() != 0, !property.locale().empty()};
}

void Cache::keyAdded(Offset nOwner, Bytes key, std::uint32_t nValue)
{
    // An index exists only after lookup() has built one for a long list. Before that there is
    // nothing to update, as the build reads the list as it then stands.
    if (const auto found = _indexes.find(nOwner); found != _indexes.end())
        found->second.insert(key, nValue);
}

void Cache::keyRemoved(Offset nOwner, Bytes key, std::uint32_t nValue)
{
    if (const auto found = _indexes.find(nOwner); found != _indexes.end())
        found->second.erase(key, nValue);
}

void Cache::free(Offset nOffset)
{
    _store.free(nOffset);
    // The side data is keyed by offset alone, so anything left behind would attach itself to a
    // later record at this offset.
    _indexes.erase(nOffset);
    texts.erase(nOffset);
    departed.erase(nOffset);
    holders.erase(nOffset);
    orphans.erase(nOffset);
    inherited.erase(nOffset);
    incomplete.erase(nOffset);
}

void Cache::settle()
{
    for (const auto& entry : texts)
        Strings(_store, entry.first).settle();
    // Starts from begin() each time because settling a set must erase its entry here; that is also
    // what ends the loop.
    while (!departed.empty())
        Members(_store, departed.begin()->first).settle();
}

void requireChangeable(IDataStore& store)
{
    static constexpr Message kSealed{"The metadata part was not read whole, so its properties cannot be changed: ",
                                     "zel::data::Record::requireChangeable", "Cache", 1};
    if (const WideString& zPart = Cache::of(store).zSealedPart; !zPart.isEmpty())
        raise<IllegalStateException>(kSealed, zPart);
}

void useSettings(IDataStore& store, const MetadataSettings* pSettings)
{
    // Only the pointer is kept, so the settings must outlive their use by the store. Null brings
    // back the defaults.
    Cache::of(store).pSettings = pSettings;
}

} // namespace zel::data::Record
