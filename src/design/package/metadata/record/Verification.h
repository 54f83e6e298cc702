#pragma once

#include "design/package/metadata/record/Base.h"

namespace zel::data::Record {

/// Readies records that came from an image or another store for the views, which trust what they read. False unless
/// they form one sound tree below a root. Otherwise no record counts as in use any more, and those outside the tree are
/// freed; neither counts as a change.
bool adoptRecords(IDataStore& store);

} // namespace zel::data::Record
