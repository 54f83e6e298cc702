/*
 * Looks up the names of the parts behind a stored value once, at construction, so that later error
 * reports need no further lookup.
 */
#include "package/infrastructure/v1/StoredValue.h"

namespace veltrix::platform::package::infrastructure::v1 {

StoredValue::StoredValue(data::IPrimitive& primitive, data::IURIResolver* pResolver)
{
    data::IDataStore* const pStore = primitive.dataStore().get();
    const WideString zLink = primitive.link();
    // Without a resolver both names stay empty and nothing counts as missing.
    if (pResolver == nullptr)
        return;
    pResolver->locate(pStore, {}, _zStorePart);
    _zBytesPart = _zStorePart;
    // An unlinked value keeps the store's own part as its bytes part.
    if (!zLink.isEmpty())
        _bMissing = !pResolver->locate(pStore, zLink, _zBytesPart);
}

void StoredValue::reportBytes(const WideString& zDamage) const
{
    report::error(zDamage + ": " + _zBytesPart);
}

void StoredValue::reportDescription(const WideString& zDamage) const
{
    report::error(zDamage + ": " + _zStorePart);
}

} // namespace veltrix::platform::package::infrastructure::v1
