#pragma once

#include <veltrix/package/Types.h>

#include <cstdint>

namespace veltrix::platform::package {

/// What the stores of "core.xml" and "cnx.xml" are expected to grow to.
inline constexpr std::uint64_t knCoreStoreSize = 1024;
inline constexpr std::uint64_t knConnectionsStoreSize = 4096;

/// The path of a part or folder within a folder.
WideString childPath(const WideString& zFolderPath, const WideString& zName);

/// Whether a sub-asset, a resource or a linked value may go by that name in an asset's folder: it leads nowhere else,
/// and is not that of one of the asset's own two parts.
bool isContentName(const WideString& zName);

/// The same, but a refusal is reported.
bool acceptContentName(const WideString& zName);

} // namespace veltrix::platform::package
