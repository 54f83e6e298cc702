#pragma once

#include <veltrix/core/thread/SpinLock.h>
#include <zel/design/infrastructure/ElementKey.h>

#include <map>
#include <set>

namespace zel::infrastructure {

/// A driver's claims on elements that are being created, edited or destroyed, by the hash of their key. `StateClaim`
/// and `EditClaim` hold them for a scope. Safe on any thread.
class ZEL_API ElementClaims {
public:
    using tHash = ElementKey::tHash;

    ElementClaims() = default;
    ElementClaims(const ElementClaims&) = delete;
    ElementClaims& operator=(const ElementClaims&) = delete;

    /// False when the key is in either state already. With `eDestroying` it waits for the edits under way.
    bool enter(const tHash& key, teElementState eState);
    /// False when the key was never claimed; true for a key that was, though it may be free already.
    bool leave(const tHash& key);
    /// Whether the key is claimed with `eDestroying`, whatever state is asked: callers pass that one.
    bool isIn(const tHash& key, teElementState = eDestroying) const;
    /// Whether the key is claimed in either state.
    bool isClaimed(const tHash& key) const;

    /// False while the key is claimed with `eDestroying`. Edits do not exclude each other.
    bool beginEdit(const tHash& key);
    void endEdit(const tHash& key);

    /// Counts each claim and edit that ends, for whoever waits for one to end: `enter` with `eDestroying` waits for
    /// the edits itself, and an operation that was refused can wait here before it tries again.
    const core::thread::ChangeCount& ends() const { return _ends; }

private:
    using ReadWriteSpinLock = core::thread::ReadWriteSpinLock;

    void _awaitEdits(const tHash& key) const;

    core::thread::ChangeCount _ends;
    mutable ReadWriteSpinLock _lock;
    std::map<tHash, teElementState> _claims ZEL_GUARDED_BY(_lock);
    std::multiset<tHash> _edits ZEL_GUARDED_BY(_lock);
};

} // namespace zel::infrastructure
