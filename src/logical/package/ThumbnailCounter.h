#pragma once

#include "logical/package/PropertiesKeeper.h"

#include <cstdint>
#include <unordered_map>

namespace zel::logical::package {

/// How many sources of a root use a part of each short name as their thumbnail. Its mutex is held while a source's
/// thumbnail relationship is read or replaced, so that each source is counted once; it comes after the properties'.
class ThumbnailCounter {
public:
    Mutex& mutex() const ZEL_RETURN_CAPABILITY(_mutex) { return _mutex; }

    std::int64_t uses(const WideString& zShortName) const;
    void count(const WideString& zShortName, std::int64_t nUses);

    /// Moves a source's count to its thumbnail, however often it is asked for it. `zCounted` is the short name that the
    /// source has counted, empty for none.
    void recount(WideString& zCounted, const SharedPtr<Part>& spThumbnail) ZEL_REQUIRES(_mutex);

private:
    friend class PartRegistry;

    mutable Mutex _mutex ZEL_ACQUIRED_AFTER(PropertiesKeeper::_mutex);
    std::unordered_map<WideString, std::int64_t> _uses ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::package
