/*
 * Builds a network around its shared state and gives out its tables by number.
 */
#include <veltrix/core/reporting/Contract.h>
#include <veltrix/core/storage/network/Network.h>

namespace veltrix::platform::core::storage::network {
namespace {

constexpr Message kNoSuchTable{"The network has no table of that number.",
                               "veltrix::platform::core::storage::network::Network::getTable",
                               "src/core/storage/network/Network", 1};

} // namespace

// The parameter is already moved from when the tables are counted, so `_spImpl` must be declared
// before `_tables`.
Network::Network(SharedPtr<Impl> spImpl) : _spImpl(std::move(spImpl)), _tables(_spImpl->tableCount())
{
    _spImpl->_wpSelf = _spImpl;
}

Table& Network::getTable(std::size_t nIndex)
{
    if (nIndex >= _tables.size())
        raise<InvalidParameterException>(kNoSuchTable);
    return _tables[nIndex];
}

} // namespace veltrix::platform::core::storage::network
