#pragma once

#include <zel/Types.h>

namespace zel::ServiceHelper {

/// Whether clients may add and remove relationships of the type: all but those of core properties, of thumbnails and of
/// the design schema.
ZEL_API bool IsUserDefinedRelationship(const WideString& zRelType);

} // namespace zel::ServiceHelper
