#include <zel/design/RelationshipType.h>
#include <zel/design/services/UserDefinedRelationship.h>

namespace zel::ServiceHelper {

bool IsUserDefinedRelationship(const WideString& zRelType)
{
    return zRelType != uri::kzCoreProperties && zRelType != uri::kzThumbnail &&
           !RelationshipType::isSystemType(zRelType);
}

} // namespace zel::ServiceHelper
