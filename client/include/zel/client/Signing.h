#pragma once

#include <zel/Types.h>
#include <zel/logical/package/Forward.h>

namespace zel::client {

/// Signs each request queued on the root over the parts as they are now, and puts its document into a signature part
/// that the origin part relates: the same part at every call. Call it last thing before a save.
/// Throws when an entity cannot be read or signing fails.
ZEL_CLIENT_API void writeSignatures(const SharedPtr<logical::package::Root>& spRoot);

} // namespace zel::client
