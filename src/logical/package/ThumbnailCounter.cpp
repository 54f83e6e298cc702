/*
 * Tallies uses by short name under a mutex, where a name never counted reads as 0.
 */
#include "logical/package/ThumbnailCounter.h"

#include <zel/logical/package/Part.h>

namespace zel::logical::package {

std::int64_t ThumbnailCounter::uses(const WideString& zShortName) const
{
    const Mutex::ScopedLock lock(_mutex);
    const auto found = _uses.find(zShortName);
    return found == _uses.end() ? 0 : found->second;
}

void ThumbnailCounter::count(const WideString& zShortName, std::int64_t nUses)
{
    const Mutex::ScopedLock lock(_mutex);
    _uses[zShortName] += nUses;
}

void ThumbnailCounter::recount(WideString& zCounted, const SharedPtr<Part>& spThumbnail)
{
    // The old name is given back before the new one is counted, so a repeated call with the same
    // thumbnail goes from 1 to 0 to 1.
    if (!zCounted.isEmpty())
        count(zCounted, -1);
    zCounted = spThumbnail ? spThumbnail->shortName() : WideString();
    if (!zCounted.isEmpty())
        count(zCounted, 1);
}

} // namespace zel::logical::package
