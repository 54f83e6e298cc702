#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::test {

/// An entry of a file built by hand, whose headers may say otherwise than its bytes.
struct HandBuiltEntry {
    std::string zName;
    /// As they lie in the file.
    std::string zStored;
    /// What the directory says.
    std::uint32_t nSize;
    std::uint32_t nChecksum;
    std::uint16_t nMethod = 0;
    std::uint16_t nFlags = 0;
    /// The checksum, compressed size and size in the local header, if not those of the directory.
    std::optional<std::array<std::uint32_t, 3>> local;
    /// A data descriptor after the bytes, with its signature: checksum, compressed size and size.
    std::optional<std::array<std::uint32_t, 3>> descriptor;
    /// The flags of the local header, if not those of the directory.
    std::optional<std::uint16_t> localFlags;
};

/// Stored as they are, with the checksum of the bytes.
HandBuiltEntry storedEntry(std::string zName, std::string zBytes);

/// The bytes of a ZIP file of those entries, in that order.
std::string handBuiltZip(const std::vector<HandBuiltEntry>& entries);

/// The CRC-32 that ZIP stores.
std::uint32_t checksumOf(std::string_view zBytes);

/// Raw deflate data, with its final block unless it is left open.
std::string deflated(std::string_view zBytes, bool bFinished = true);

} // namespace zel::test
