/*
 * Maps byte-string keys to shared node tokens under a read-write spin lock. `_entries` holds
 * pointers to entries, each one heap block with its key bytes behind it. Lookups share the lock,
 * while changes take it alone; both ways of inserting go through `_entry`, which finds or creates
 * the entry.
 */
#include <veltrix/core/Murmur2Kernel.h>
#include <veltrix/core/storage/network/Table.h>

#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

namespace veltrix::platform::core::storage::network {

using thread::ReadWriteSpinLock;

namespace {

// Lookup, insertion and removal must all place a key by this same hash, or they would miss each
// other's entries.
std::size_t keyHash(std::string_view key)
{
    return std::hash<std::string_view>()(key);
}

} // namespace

/// The key's bytes follow the entry in its block.
struct Table::Entry {
    SharedPtr<Node::Token> spToken;
    std::uint32_t nLength;

    std::string_view key() const { return {reinterpret_cast<const char*>(this + 1), nLength}; }
    static auto keyed(std::string_view key)
    {
        return [key](const Entry* pEntry) { return pEntry->key() == key; };
    }

    static Entry* make(std::string_view key)
    {
        // A longer key would have its length cut off in `nLength`.
        if (key.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("Table::insert");
        auto* pEntry =
            new (::operator new(sizeof(Entry) + key.size())) Entry{nullptr, static_cast<std::uint32_t>(key.size())};
        std::memcpy(reinterpret_cast<char*>(pEntry + 1), key.data(), key.size());
        return pEntry;
    }

    // The block came from a plain `operator new` of more than an `Entry`, so it is destroyed and
    // freed in two steps.
    static void destroy(Entry* pEntry)
    {
        pEntry->~Entry();
        ::operator delete(pEntry);
    }
};

Table::~Table()
{
    _entries.forEach(Entry::destroy);
}

Table::tHash Table::hash(std::string_view key)
{
    return {keyHash(key), tMurmur2Kernel::hash(key.data(), key.size())};
}

SharedPtr<Node::Token> Table::find(std::string_view key) const
{
    const std::size_t nHash = keyHash(key);
    const ReadWriteSpinLock::Reader lock(_lock);
    Entry* const* ppEntry = _entries.find(nHash, Entry::keyed(key));
    // The token is copied before the lock is released, so an `erase` cannot free the entry
    // meanwhile.
    return ppEntry ? (*ppEntry)->spToken : nullptr;
}

void Table::insert(std::string_view key, const SharedPtr<Node::Token>& spToken)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    _entry(key).spToken = spToken;
}

SharedPtr<Node::Token> Table::findOrInsert(std::string_view key, const SharedPtr<Node::Token>& spToken)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    SharedPtr<Node::Token>& spEntry = _entry(key).spToken;
    // An entry with a null token counts as absent and is filled; otherwise the first token wins.
    if (!spEntry)
        spEntry = spToken;
    return spEntry;
}

bool Table::erase(std::string_view key)
{
    const std::size_t nHash = keyHash(key);
    const ReadWriteSpinLock::Writer lock(_lock);
    Entry* pGone = nullptr;
    // The search remembers the matching entry, because `erase` only drops the pointer and the
    // block is freed here.
    if (!_entries.erase(nHash, [&](Entry* pEntry) { return pEntry->key() == key && (pGone = pEntry); }))
        return false;
    Entry::destroy(pGone);
    return true;
}

// The caller must hold the writer lock. A new entry starts with a null token.
Table::Entry& Table::_entry(std::string_view key)
{
    const std::size_t nHash = keyHash(key);
    if (Entry* const* ppEntry = _entries.find(nHash, Entry::keyed(key)))
        return **ppEntry;
    // Growing first leaves the table as it was when memory runs out.
    _entries.reserve(_entries.size() + 1);
    return *_entries.insert(nHash, Entry::make(key));
}

} // namespace veltrix::platform::core::storage::network
