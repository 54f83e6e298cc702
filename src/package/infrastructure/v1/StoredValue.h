#pragma once

#include <veltrix/data/metadata/IPrimitive.h>
#include <veltrix/data/metadata/IURIResolver.h>

namespace veltrix::platform::package::infrastructure::v1 {

/// Where the bytes of a stored value of a mesh lie, found before a binding would create a missing part, so that damage
/// is reported by the name of the part it lies in.
class StoredValue {
public:
    StoredValue(data::IPrimitive& primitive, data::IURIResolver* pResolver);

    /// Whether it is linked to a part that is not there.
    bool isMissing() const { return _bMissing; }

    /// Reports an error by the part that holds the bytes: the linked part, or else the part of the store.
    void reportBytes(const WideString& zDamage) const;

    /// Reports an error by the part of the store, which describes the value.
    void reportDescription(const WideString& zDamage) const;

private:
    WideString _zStorePart;
    WideString _zBytesPart;
    bool _bMissing = false;
};

} // namespace veltrix::platform::package::infrastructure::v1
