#pragma once

#include "design/package/metadata/record/Base.h"

namespace zel::data::Record {

/// Whether two items are of one kind and have the same types, whatever their names and bases.
bool sameTypes(IDataStore& store, Offset nLeft, Offset nRight);

/// Whether, beyond that, they hold the same: mandatory flag, display names, unit defaults, unit, locale, and values
/// with all that is nested in them. The members of the two items themselves are not looked at.
bool sameContent(IDataStore& store, Offset nLeft, Offset nRight);

} // namespace zel::data::Record
