#pragma once

#include <veltrix/core/xml/XMLCallback.h>
#include <zel/Types.h>

#include <string>

namespace zel::test {

/// Writes down what a parser tells it, as in "(a key=value|text)".
struct Transcript : core::xml::XMLCallback {
    void startElement(std::string_view zName, const core::xml::XMLAttributes& attributes) override
    {
        zText.append("(").append(zName);
        for (const auto [zKey, zValue] : attributes)
            zText.append(" ").append(zKey).append("=").append(zValue);
        zText += '|';
    }

    void endElement(std::string_view) override { zText += ')'; }
    void characters(std::string_view zCharacters) override { zText += zCharacters; }

    std::string zText;
};

} // namespace zel::test
