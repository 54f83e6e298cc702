/*
 * Hands out the database behind an asset only while it is alive and still has a root; in the other
 * cases lock() reports an error and gives an empty pointer.
 */
#include "package/services/infrastructure/Database.h"

#include <veltrix/package/infrastructure/v1/DatabaseObject.h>

namespace veltrix::platform::package::infrastructure::v1 {

void DatabaseLink::bind(const SharedPtr<Database>& spDatabase)
{
    _wpDatabase = spDatabase;
    _bBound = true;
}

SharedPtr<Database> DatabaseLink::lock() const
{
    if (SharedPtr<Database> spDatabase = _wpDatabase.lock(); spDatabase && spDatabase->root())
        return spDatabase;
    report::error("Cannot perform operation on asset orphaned from deleted package!");
    return {};
}

} // namespace veltrix::platform::package::infrastructure::v1
