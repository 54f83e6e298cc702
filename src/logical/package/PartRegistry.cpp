#include "logical/package/PartRegistry.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {

namespace {

std::size_t hashOf(std::u16string_view zName)
{
    return std::hash<std::u16string_view>()(zName);
}

} // namespace

SharedPtr<Part> PartRegistry::part(const WideString& zName) const
{
    return _parts.empty() ? nullptr : _parts[_slotOf(zName, hashOf(zName))].spPart;
}

const SharedPtr<Part>& PartRegistry::add(const SharedPtr<Part>& spPart)
{
    if ((_nParts + 1) * 4 > _parts.size() * 3)
        _grow();
    const std::size_t nHash = hashOf(spPart->name());
    Slot& slot = _parts[_slotOf(spPart->name(), nHash)];
    _nParts += !slot.spPart;
    slot.nHash = nHash;
    return slot.spPart = spPart;
}

void PartRegistry::remove(const WideString& zName, bool bStored)
{
    if (std::size_t nGap = _parts.empty() ? 0 : _slotOf(zName, hashOf(zName)); !_parts.empty() && _parts[nGap].spPart) {
        const SharedPtr<Part> spGone = std::move(_parts[nGap].spPart);
        --_nParts;
        // Each later part of the run whose search passes the gap moves into it, so that no search stops short of it.
        const std::size_t nMask = _parts.size() - 1;
        for (std::size_t nNext = (nGap + 1) & nMask; _parts[nNext].spPart; nNext = (nNext + 1) & nMask) {
            const std::size_t nHome = _parts[nNext].nHash & nMask;
            if (((nNext - nHome) & nMask) >= ((nNext - nGap) & nMask)) {
                _parts[nGap] = std::move(_parts[nNext]);
                nGap = nNext;
            }
        }
    }

    const Mutex::ScopedLock lock(_containersMutex);
    _containers.erase(zName);
    if (bStored)
        _removedStoredNames.insert(zName);
}

std::size_t PartRegistry::_slotOf(std::u16string_view zName, std::size_t nHash) const
{
    const std::size_t nMask = _parts.size() - 1;
    std::size_t nSlot = nHash & nMask;
    while (_parts[nSlot].spPart && (_parts[nSlot].nHash != nHash || _parts[nSlot].spPart->name() != zName))
        nSlot = (nSlot + 1) & nMask;
    return nSlot;
}

// The names are all different, so each part takes the first free slot from its home.
void PartRegistry::_grow()
{
    std::vector<Slot> parts(std::max<std::size_t>(16, _parts.size() * 2));
    std::swap(parts, _parts);
    const std::size_t nMask = _parts.size() - 1;
    for (Slot& slot : parts) {
        if (slot.spPart) {
            std::size_t nSlot = slot.nHash & nMask;
            while (_parts[nSlot].spPart)
                nSlot = (nSlot + 1) & nMask;
            _parts[nSlot] = std::move(slot);
        }
    }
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
    const auto found = _containers.find(zSourceName);
    const bool bKnown = found != _containers.end();
    if (bKnown && (found->second || !bCreate))
        return found->second;
    bridge::IPackage* const pBackEnd = _root.backEnd();
    if (!bCreate && !(pBackEnd && pBackEnd->hasRelationships(zSourceName)))
        return _containers[zSourceName] = nullptr;

    auto spContainer = makeShared<RelationshipContainer>(zSourceName, _root.root());
    if (bridge::IBridgeFactory* const pFactory = _root._bridgeFactory())
        spContainer->attachBridge(own(pFactory->createContainerBridge(spContainer)));
    return _containers[zSourceName] = spContainer;
}

SharedPtr<RelationshipContainer> PartRegistry::madeContainer(const WideString& zSourceName) const
{
    const Mutex::ScopedLock lock(_containersMutex);
    const auto found = _containers.find(zSourceName);
    return found == _containers.end() ? nullptr : found->second;
}

std::optional<bool> PartRegistry::knowsContainer(const WideString& zSourceName) const
{
    const Mutex::ScopedLock lock(_containersMutex);
    const auto found = _containers.find(zSourceName);
    return found == _containers.end() ? std::nullopt : std::optional<bool>(found->second != nullptr);
}

void PartRegistry::forgetEmptySources()
{
    const Mutex::ScopedLock lock(_containersMutex);
    std::erase_if(_containers, [](const auto& entry) { return !entry.second; });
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
