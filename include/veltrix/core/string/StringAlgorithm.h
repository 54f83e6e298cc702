#pragma once

#include <veltrix/core/string/WideString.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltrix::platform::core::string {

/// Text encodings. Decoders answer nothing for damaged input.
class ZEL_CORE_API StringAlgorithm {
public:
    /// A lone surrogate keeps its value as three bytes, which `UTF8Decode` refuses.
    static UTF8String UTF8Encode(std::u16string_view zText);
    static std::optional<WideString> UTF8Decode(std::string_view zUTF8);
    /// Whether `UTF8Decode` takes the text, without decoding it.
    static bool IsUTF8(std::string_view zUTF8);
    /// Puts U+FFFD for what is no UTF-8.
    static WideString UTF8DecodeLeniently(std::string_view zUTF8);

    /// Padded, on one line.
    static std::string Base64Encode(std::span<const std::uint8_t> bytes);
    /// White space is skipped; the padding must be right.
    static std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view zText);

    /// Escapes every byte but letters, digits, "-._~" and those of `zKeep`.
    static std::string PercentEncode(std::string_view zBytes, std::string_view zKeep = {});
    static std::optional<std::string> PercentDecode(std::string_view zText);

    /// Turns the letters a to z into capitals and leaves all else.
    static WideString ToUpperASCII(std::u16string_view zText);
    static std::string ToUpperASCII(std::string_view zText);
};

} // namespace veltrix::platform::core::string
