#pragma once

#include <veltrix/core/FlatIndex.h>
#include <veltrix/core/storage/network/Node.h>
#include <veltrix/core/thread/SpinLock.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veltrix::platform::core::storage::network {

/// Finds the nodes of a network by keys of any bytes. Keys are compared whole, never by their hash alone.
/// An entry stays when its node is erased. Safe on any thread.
class ZEL_CORE_API Table {
public:
    using tHash = std::array<std::uint64_t, 2>;

    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table();

    /// Equal for equal bytes, in every table. Never stored.
    static tHash hash(std::string_view key);

    /// Empty when there is no entry.
    SharedPtr<Node::Token> find(std::string_view key) const;
    /// Replaces the entry that the key had.
    void insert(std::string_view key, const SharedPtr<Node::Token>& spToken);
    /// Answers the key's token, which is the given one unless it had one already.
    SharedPtr<Node::Token> findOrInsert(std::string_view key, const SharedPtr<Node::Token>& spToken);
    /// False when there was no entry.
    bool erase(std::string_view key);

private:
    struct Entry;

    /// The key's entry, which is made with an empty token when missing.
    Entry& _entry(std::string_view key) ZEL_REQUIRES(_lock);

    mutable thread::ReadWriteSpinLock _lock;
    /// The entries by key. An entry and its key are one block.
    FlatIndex<Entry*> _entries ZEL_GUARDED_BY(_lock);
};

} // namespace veltrix::platform::core::storage::network
