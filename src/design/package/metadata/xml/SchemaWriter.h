#pragma once

#include "design/package/metadata/record/Base.h"

namespace zel::data {

/// Writes an item and all below it to an open writer, but for what is defined in other documents; nothing for BADOFF.
/// Whatever would not read back is an exception. The caller holds the store's guard.
void writeSchemaXml(IDataStore& store, Offset nItem, IDataWriter& writer);

} // namespace zel::data
