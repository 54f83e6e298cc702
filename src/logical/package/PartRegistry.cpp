/*
 * Holds the parts by name, the relationship containers by source name, and the names of removed
 * stored parts. What the back end says about a source is asked once and kept, with a null entry
 * for a source without relationships. One mutex covers the containers and the removed names, but
 * not the parts.
 */
#include "logical/package/PartRegistry.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {

std::u16string_view PartRegistry::PartName::of(const SharedPtr<Part>& spPart)
{
    return spPart->name();
}

SharedPtr<Part> PartRegistry::part(const WideString& zName) const
{
    const SharedPtr<Part>* pspPart = _parts.find(zName.view());
    return pspPart ? *pspPart : nullptr;
}

const SharedPtr<Part>& PartRegistry::add(const SharedPtr<Part>& spPart)
{
    const auto [pspPart, bNew] = _parts.tryEmplace(spPart);
    // A part already held under this name gives up its entry to the new one.
    if (!bNew)
        *pspPart = spPart;
    return *pspPart;
}

void PartRegistry::remove(const WideString& zName, bool bStored)
{
    _parts.erase(zName.view());

    const Mutex::ScopedLock lock(_containersMutex);
    _containers.erase(zName);
    if (bStored)
        _removedStoredNames.tryEmplace(zName);
}

SharedPtr<PartRegistry::CacheContainer> PartRegistry::cacheContainer() const
{
    return _spCacheContainer;
}

void PartRegistry::cacheContainer(const SharedPtr<CacheContainer>& spContainer)
{
    _spCacheContainer = spContainer;
}

SharedPtr<RelationshipContainer> PartRegistry::container(const WideString& zSourceName, bool bCreate)
{
    const Mutex::ScopedLock lock(_containersMutex);
    auto* pKnown = _containers.find(zSourceName);
    // A null entry settles a mere lookup, but not a call that must create.
    if (pKnown && (pKnown->second || !bCreate))
        return pKnown->second;
    bridge::IPackage* const pBackEnd = _root.backEnd();
    if (!bCreate && !(pBackEnd && pBackEnd->hasRelationships(zSourceName))) {
        _containers.tryEmplace(zSourceName, nullptr);
        return nullptr;
    }

    auto spContainer = makeShared<RelationshipContainer>(zSourceName, _root.root());
    if (bridge::IBridgeFactory* const pFactory = _root._bridgeFactory())
        spContainer->attachBridge(own(pFactory->createContainerBridge(spContainer)));
    // A null entry left by an earlier lookup is filled in place: after container(x, false) stored
    // null, container(x, true) gets here and tryEmplace returns that same entry.
    return _containers.tryEmplace(zSourceName, nullptr).first->second = spContainer;
}

SharedPtr<RelationshipContainer> PartRegistry::madeContainer(const WideString& zSourceName) const
{
    const Mutex::ScopedLock lock(_containersMutex);
    const auto* pKnown = _containers.find(zSourceName);
    return pKnown ? pKnown->second : nullptr;
}

std::optional<bool> PartRegistry::knowsContainer(const WideString& zSourceName) const
{
    const Mutex::ScopedLock lock(_containersMutex);
    const auto* pKnown = _containers.find(zSourceName);
    // No value means the source was never looked up, false that it is known to have no container,
    // true that one is made.
    return pKnown ? std::optional<bool>(pKnown->second != nullptr) : std::nullopt;
}

void PartRegistry::forgetEmptySources()
{
    const Mutex::ScopedLock lock(_containersMutex);
    // Without their null entries, these sources are put to the back end again at the next lookup;
    // made containers stay.
    _containers.eraseIf([](const auto& entry) { return !entry.second; });
}

bool PartRegistry::wasRemoved(const WideString& zStoredName) const
{
    const Mutex::ScopedLock lock(_containersMutex);
    return _removedStoredNames.contains(zStoredName);
}

bool PartRegistry::hasRemovedStoredParts() const
{
    const Mutex::ScopedLock lock(_containersMutex);
    return !_removedStoredNames.empty();
}

} // namespace zel::logical::package
