#pragma once

#include "data/NodeRecord.h"

#include <array>
#include <string>
#include <string_view>

namespace veltrix::platform::data::vocabulary {

constexpr std::string_view kzNamespace = "http://schemas.veltrix.example/data/store-1.0";
constexpr std::string_view kzStore = "store";
constexpr std::string_view kzValueType = "type";
constexpr std::string_view kzText = "text";
constexpr std::string_view kzEncoding = "encoding";
constexpr std::string_view kzBase64 = "base64";

/// The element for one kind of node, and the attributes that carry its record's texts. An empty one does not apply.
struct Element {
    NodeKind eKind;
    std::string_view zTag;
    std::string_view zName;
    std::string_view zType;
    std::string_view zLink;
};

/// In the order of the kinds.
constexpr std::array<Element, 6> kElements{{
    {NodeKind::eObject, "container", "name", "type", {}},
    {NodeKind::eGroup, "group", "name", "type", {}},
    {NodeKind::eLink, "link", "name", "type", {}},
    {NodeKind::ePrimitive, "value", "name", "format", "link"},
    {NodeKind::eTable, "table", "name", "base", "view"},
    {NodeKind::eDescription, "description", "locale", {}, {}},
}};

/// Spells each code unit that XML cannot carry as `_xHHHH_`, and likewise an underscore that stands before an `x`.
std::u16string escape(std::u16string_view zText);
std::u16string unescape(std::u16string_view zText);

} // namespace veltrix::platform::data::vocabulary
