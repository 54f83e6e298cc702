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

/// A power of two, so that a hash finds its bucket by its low bits.
constexpr std::size_t knFirstBuckets = 16;

std::size_t keyHash(std::string_view key)
{
    return std::hash<std::string_view>()(key);
}

} // namespace

/// The key's bytes follow the entry in its block.
struct Table::Entry {
    Entry* pNext;
    SharedPtr<Node::Token> spToken;
    /// The low half of the key's hash, which spares most comparisons of keys.
    std::uint32_t nHash;
    std::uint32_t nLength;

    std::string_view key() const { return {reinterpret_cast<const char*>(this + 1), nLength}; }
    bool holds(std::string_view otherKey, std::size_t nOtherHash) const
    {
        return nHash == static_cast<std::uint32_t>(nOtherHash) && key() == otherKey;
    }

    static Entry* make(std::string_view key, std::size_t nKeyHash)
    {
        if (key.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("Table::insert");
        auto* pEntry = new (::operator new(sizeof(Entry) + key.size()))
            Entry{nullptr, nullptr, static_cast<std::uint32_t>(nKeyHash), static_cast<std::uint32_t>(key.size())};
        std::memcpy(reinterpret_cast<char*>(pEntry + 1), key.data(), key.size());
        return pEntry;
    }

    static void destroy(Entry* pEntry)
    {
        pEntry->~Entry();
        ::operator delete(pEntry);
    }
};

Table::~Table()
{
    for (Entry* pChain : _buckets) {
        while (Entry* pEntry = pChain) {
            pChain = pEntry->pNext;
            Entry::destroy(pEntry);
        }
    }
}

Table::tHash Table::hash(std::string_view key)
{
    return {keyHash(key), tMurmur2Kernel::hash(key.data(), key.size())};
}

SharedPtr<Node::Token> Table::find(std::string_view key) const
{
    const std::size_t nHash = keyHash(key);
    const ReadWriteSpinLock::Reader lock(_lock);
    if (_buckets.empty())
        return nullptr;
    const Entry* pEntry = _buckets[nHash & (_buckets.size() - 1)];
    while (pEntry && !pEntry->holds(key, nHash))
        pEntry = pEntry->pNext;
    return pEntry ? pEntry->spToken : nullptr;
}

void Table::insert(std::string_view key, const SharedPtr<Node::Token>& spToken)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    _token(key) = spToken;
}

SharedPtr<Node::Token> Table::findOrInsert(std::string_view key, const SharedPtr<Node::Token>& spToken)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    SharedPtr<Node::Token>& spEntry = _token(key);
    if (!spEntry)
        spEntry = spToken;
    return spEntry;
}

bool Table::erase(std::string_view key)
{
    const std::size_t nHash = keyHash(key);
    const ReadWriteSpinLock::Writer lock(_lock);
    Entry** ppEntry = _buckets.empty() ? nullptr : _slot(key, nHash);
    Entry* pEntry = ppEntry ? *ppEntry : nullptr;
    if (!pEntry)
        return false;
    *ppEntry = pEntry->pNext;
    --_nEntries;
    Entry::destroy(pEntry);
    return true;
}

Table::Entry** Table::_slot(std::string_view key, std::size_t nHash)
{
    Entry** ppEntry = &_buckets[nHash & (_buckets.size() - 1)];
    while (*ppEntry && !(*ppEntry)->holds(key, nHash))
        ppEntry = &(*ppEntry)->pNext;
    return ppEntry;
}

SharedPtr<Node::Token>& Table::_token(std::string_view key)
{
    // Growing first leaves the table as it was when memory runs out.
    if (_nEntries >= _buckets.size())
        _grow();
    const std::size_t nHash = keyHash(key);
    Entry** ppEntry = _slot(key, nHash);
    if (!*ppEntry) {
        *ppEntry = Entry::make(key, nHash);
        ++_nEntries;
    }
    return (*ppEntry)->spToken;
}

void Table::_grow()
{
    std::vector<Entry*> buckets(_buckets.empty() ? knFirstBuckets : _buckets.size() * 2, nullptr);
    for (Entry* pChain : _buckets) {
        while (Entry* pEntry = pChain) {
            pChain = pEntry->pNext;
            Entry*& pBucket = buckets[keyHash(pEntry->key()) & (buckets.size() - 1)];
            pEntry->pNext = pBucket;
            pBucket = pEntry;
        }
    }
    _buckets.swap(buckets);
}

} // namespace veltrix::platform::core::storage::network
