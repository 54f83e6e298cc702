#pragma once

#include <zel/logical/datasource/CompressionMode.h>

#include <cstdint>

/// ZIP does not record a deflate level, so a part's compression mode travels in an extra field of its directory entry.
namespace zel::client::modeField {

inline constexpr std::uint16_t knId = 0x6c7a;

/// The mode as one little-endian number.
inline constexpr std::uint16_t knLength = 4;

/// The mode of an entry without the field.
constexpr unsigned impliedMode(bool bCompressed)
{
    return bCompressed ? logical::datasource::eNormal : logical::datasource::eStore;
}

} // namespace zel::client::modeField
