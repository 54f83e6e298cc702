#pragma once

#include <zel/design/infrastructure/Nodes.h>

#include <cstdint>

namespace zel::infrastructure {

/// The identity of a node of a `DataNetwork`: its place in the order of insertion.
class ZEL_API DataNodeToken final : public Node::Token, public PooledObject {
public:
    using Index = std::uint64_t;

    static constexpr Index knNoIndex = ~Index{0};

    explicit DataNodeToken(Index nIndex = knNoIndex) : _nIndex(nIndex) {}

    Index index() const { return _nIndex; }
    bool less(const Token& other) const override { return _nIndex < static_cast<const DataNodeToken&>(other)._nIndex; }

private:
    const Index _nIndex;
};

} // namespace zel::infrastructure
