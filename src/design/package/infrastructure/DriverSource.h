#pragma once

namespace zel::infrastructure {

/// The source path that the messages of a package driver name, whichever of its roles raises them. Clients match it in
/// logs, so it stays as it is when the code moves.
inline constexpr const char* kzDriverPath = "src/design/package/infrastructure/PackageDriver";

} // namespace zel::infrastructure
