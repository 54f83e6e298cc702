#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

/// The records of a ZIP file, as the reader and the writer beside libzip see them.
namespace zel::client::zipFields {

inline constexpr std::string_view kzLocalSignature{"PK\3\4", 4};
inline constexpr std::string_view kzCentralSignature{"PK\1\2", 4};
inline constexpr std::string_view kzDescriptorSignature{"PK\7\b", 4};
inline constexpr std::string_view kzEndSignature{"PK\5\6", 4};
inline constexpr std::string_view kzEnd64Signature{"PK\6\6", 4};
inline constexpr std::string_view kzEnd64LocatorSignature{"PK\6\7", 4};

inline constexpr std::size_t knLocalSize = 30;
inline constexpr std::size_t knCentralSize = 46;
inline constexpr std::size_t knEndSize = 22;
inline constexpr std::size_t knEnd64Size = 56;
inline constexpr std::size_t knEnd64LocatorSize = 20;

/// What a 32-bit size or offset holds when the ZIP64 extra field has it.
inline constexpr std::uint64_t knInZip64 = 0xffffffff;
inline constexpr std::uint64_t knZip64Id = 1;

/// A little-endian number; the caller has made sure that the bytes are there.
inline std::uint64_t field(std::string_view zBytes, std::size_t nAt, std::size_t nWidth)
{
    std::uint64_t nValue = 0;
    for (std::size_t nByte = nWidth; nByte-- > 0;)
        nValue = nValue << 8 | static_cast<unsigned char>(zBytes[nAt + nByte]);
    return nValue;
}

inline std::optional<std::string_view> extraField(std::string_view zExtra, std::uint64_t nId)
{
    for (std::size_t nAt = 0; nAt + 4 <= zExtra.size();) {
        const std::size_t nLength = field(zExtra, nAt + 2, 2);
        if (nAt + 4 + nLength > zExtra.size())
            break;
        if (field(zExtra, nAt, 2) == nId)
            return zExtra.substr(nAt + 4, nLength);
        nAt += 4 + nLength;
    }
    return std::nullopt;
}

/// Takes the values that their 32-bit fields leave to the ZIP64 field, which lists them in this order. A local header's
/// field has both sizes whenever it has one. False when the field is missing or short.
inline bool widen(std::string_view zExtra, std::initializer_list<std::uint64_t*> values, bool bLocal)
{
    if (std::ranges::none_of(values, [](const std::uint64_t* pValue) { return *pValue == knInZip64; }))
        return true;
    const std::optional<std::string_view> zField = extraField(zExtra, knZip64Id);
    std::size_t nAt = 0;
    for (std::uint64_t* pValue : values) {
        if (*pValue != knInZip64 && !bLocal)
            continue;
        if (!zField || nAt + 8 > zField->size())
            return false;
        if (*pValue == knInZip64)
            *pValue = field(*zField, nAt, 8);
        nAt += 8;
    }
    return true;
}

} // namespace zel::client::zipFields
