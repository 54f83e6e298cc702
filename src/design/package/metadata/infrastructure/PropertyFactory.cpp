#include "design/package/metadata/infrastructure/PropertyFactory.h"

#include "design/package/metadata/infrastructure/ArrayValueProperty.h"
#include "design/package/metadata/infrastructure/MapValueProperty.h"
#include "design/package/metadata/infrastructure/PrimitiveValueProperty.h"
#include "design/package/metadata/infrastructure/PropertyTable.h"

namespace zel::metadata {

using data::Record::Kind;

std::unique_ptr<IDesignProperty> makeProperty(data::IDataStore& store, data::Offset nOffset)
{
    if (nOffset == data::BADOFF)
        return nullptr;

    const auto guard = store.guard();
    switch (data::Record::kindAt(store, nOffset)) {
    case Kind::ePrimitive:
        return std::make_unique<PrimitiveValueProperty>(store, nOffset);
    case Kind::eArray:
        return std::make_unique<ArrayValueProperty>(store, nOffset);
    case Kind::eMap:
        return std::make_unique<MapValueProperty>(store, nOffset);
    default:
        return makeTable(store, nOffset);
    }
}

std::unique_ptr<IDesignPropertyTable> makeTable(data::IDataStore& store, data::Offset nOffset)
{
    return PropertyTable::open(store, nOffset);
}

} // namespace zel::metadata
