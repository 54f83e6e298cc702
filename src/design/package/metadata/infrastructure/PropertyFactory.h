#pragma once

#include "design/package/metadata/record/Base.h"

#include <zel/design/metadata/IDesignProperty.h>

#include <memory>

namespace zel::metadata {

/// The property object for a primitive, array, map or table record; null for BADOFF and for records of other kinds.
std::unique_ptr<IDesignProperty> makeProperty(data::IDataStore& store, data::Offset nOffset);

/// The same, only for a table record.
std::unique_ptr<IDesignPropertyTable> makeTable(data::IDataStore& store, data::Offset nOffset);

} // namespace zel::metadata
