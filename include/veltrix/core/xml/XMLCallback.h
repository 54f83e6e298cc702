#pragma once

#include <veltrix/core/Export.h>

#include <optional>
#include <string_view>

namespace veltrix::platform::core::xml {

/// The attributes of one start tag, in document order. A view: it ends with the call that received it.
class XMLAttributes {
public:
    struct Attribute {
        std::string_view zName;
        std::string_view zValue;
    };

    struct End {};

    struct Iterator {
        const char* const* ppPair;

        Attribute operator*() const { return {ppPair[0], ppPair[1]}; }
        void operator++() { ppPair += 2; }
        bool operator==(End) const { return *ppPair == nullptr; }
    };

    /// Names and values alternate, and a null name ends the list.
    explicit XMLAttributes(const char* const* ppPairs) : _ppPairs(ppPairs) {}

    Iterator begin() const { return {_ppPairs}; }
    End end() const { return {}; }

    /// Nothing when the tag has no such attribute.
    std::optional<std::string_view> find(std::string_view zName) const
    {
        for (const char* const* ppPair = _ppPairs; *ppPair != nullptr; ppPair += 2) {
            if (zName == ppPair[0])
                return ppPair[1];
        }
        return std::nullopt;
    }

    /// Empty when the tag has no such attribute.
    std::string_view value(std::string_view zName) const { return find(zName).value_or(std::string_view()); }

private:
    const char* const* _ppPairs;
};

/// Hears a document from an XMLParser. All text is UTF-8 and lasts only for the call. Names come as they are written,
/// prefix included. An exception ends the parse and reaches the parser's caller.
class ZEL_CORE_API XMLCallback {
public:
    virtual ~XMLCallback() = default;

    virtual void startElement(std::string_view zName, const XMLAttributes& attributes) = 0;
    virtual void endElement(std::string_view zName) = 0;

    /// One run of text may arrive in several pieces.
    virtual void characters(std::string_view zText) = 0;

protected:
    XMLCallback() = default;
};

} // namespace veltrix::platform::core::xml
