#pragma once

#include <zel/design/Locator.h>

namespace zel::package {

/// Binds a package to its storage: a locator, which the token and its copies own together, and a word whose meaning
/// belongs to the client's services.
class ZEL_API BindToken : public PooledObject {
public:
    explicit BindToken(Locator* pLocator, unsigned nSemantics = 0) : _spLocator(pLocator), _nSemantics(nSemantics) {}
    virtual ~BindToken() = default;

    Locator* locator() const { return _spLocator.get(); }
    /// Takes the locator over and lets go of the one before.
    void locator(Locator* pLocator) { _spLocator.reset(pLocator); }

    unsigned semantics() const { return _nSemantics; }
    void semantics(unsigned nSemantics) { _nSemantics = nSemantics; }

private:
    SharedPtr<Locator> _spLocator;
    unsigned _nSemantics;
};

} // namespace zel::package
