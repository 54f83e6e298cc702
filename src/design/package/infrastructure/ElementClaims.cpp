// Claims on the keys of elements that are being created, edited or destroyed.

#include "design/package/infrastructure/ElementClaims.h"

namespace zel::infrastructure {

bool ElementClaims::enter(const tHash& key, teElementState eState)
{
    {
        const ReadWriteSpinLock::Writer lock(_lock);
        teElementState& eClaim = _claims.try_emplace(key, eFree).first->second;
        if (eClaim != eFree)
            return false;
        eClaim = eState;
    }
    if (eState == eDestroying)
        _awaitEdits(key);
    return true;
}

bool ElementClaims::leave(const tHash& key)
{
    {
        const ReadWriteSpinLock::Writer lock(_lock);
        const auto claim = _claims.find(key);
        if (claim == _claims.end())
            return false;
        claim->second = eFree;
    }
    _ends.changed();
    return true;
}

bool ElementClaims::isIn(const tHash& key, teElementState) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    const auto claim = _claims.find(key);
    return claim != _claims.end() && claim->second == eDestroying;
}

bool ElementClaims::isClaimed(const tHash& key) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    const auto claim = _claims.find(key);
    return claim != _claims.end() && claim->second != eFree;
}

bool ElementClaims::beginEdit(const tHash& key)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    if (const auto claim = _claims.find(key); claim != _claims.end() && claim->second == eDestroying)
        return false;
    _edits.insert(key);
    return true;
}

void ElementClaims::endEdit(const tHash& key)
{
    {
        const ReadWriteSpinLock::Writer lock(_lock);
        _edits.extract(key);
    }
    _ends.changed();
}

void ElementClaims::_awaitEdits(const tHash& key) const
{
    for (core::thread::Backoff backoff;;) {
        const std::uint64_t nSeen = _ends.count();
        {
            const ReadWriteSpinLock::Reader lock(_lock);
            if (!_edits.contains(key))
                return;
        }
        _ends.await(nSeen, backoff);
    }
}

} // namespace zel::infrastructure
