#include <veltrix/core/Murmur2Kernel.h>
#include <veltrix/core/storage/network/Table.h>

namespace veltrix::platform::core::storage::network {

using thread::ReadWriteSpinLock;

Table::tHash Table::hash(std::string_view key)
{
    return {KeyHash()(key), tMurmur2Kernel::hash(key.data(), key.size())};
}

SharedPtr<Node::Token> Table::find(std::string_view key) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    const auto entry = _tokens.find(key);
    return entry == _tokens.end() ? nullptr : entry->second;
}

void Table::insert(std::string_view key, const SharedPtr<Node::Token>& spToken)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    _tokens[std::string(key)] = spToken;
}

SharedPtr<Node::Token> Table::findOrInsert(std::string_view key, const SharedPtr<Node::Token>& spToken)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    SharedPtr<Node::Token>& spEntry = _tokens[std::string(key)];
    if (!spEntry)
        spEntry = spToken;
    return spEntry;
}

bool Table::erase(std::string_view key)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    return _tokens.erase(std::string(key)) > 0;
}

} // namespace veltrix::platform::core::storage::network
