#include "design/package/metadata/xml/Vocabulary.h"

#include <algorithm>
#include <unordered_map>

namespace zel::data {
namespace {

struct TypeRow {
    std::string_view zName;
    std::string_view zElement;
};

/// By value type, from 1.
constexpr std::array<TypeRow, ValueType::eProperty> kTypes{{
    {"binary", "Binary"},    {"uuid", "UUID"},        {"string", "String"},    {"time", "Time"},
    {"uri", "URI"},          {"version", "Version"},  {"bool", "Bool"},        {"int8", "Int8"},
    {"uint8", "UInt8"},      {"int16", "Int16"},      {"uint16", "UInt16"},    {"int32", "Int32"},
    {"uint32", "UInt32"},    {"int64", "Int64"},      {"uint64", "UInt64"},    {"scalar", "Scalar"},
    {"double", "Double"},    {"vec2", "Vector2"},     {"vec3", "Vector3"},     {"vec4", "Vector4"},
    {"mtx2x2", "Matrix2X2"}, {"mtx3x3", "Matrix3X3"}, {"mtx4x4", "Matrix4X4"}, {"property", ""},
}};

/// By container kind.
constexpr std::array<std::string_view, 4> kContainers{"Group", "Node", "Data", "Link"};

constexpr std::array<ElementRow, 11> kOtherElements{{
    {"Root", Element::eRoot},
    {"Include", Element::eInclude},
    {"Table", Element::eTable},
    {"Array", Element::eArray},
    {"Map", Element::eMap},
    {"Primitive", Element::ePrimitive},
    {"Val", Element::eVal},
    {"Key", Element::eKey},
    {"Entry", Element::eEntry},
    {"Name", Element::eName},
    {"Default", Element::eDefault},
}};

std::unordered_map<std::string_view, ElementRow> buildElementMap()
{
    std::unordered_map<std::string_view, ElementRow> elements;
    const auto add = [&](const ElementRow& row) { elements.emplace(row.zName, row); };
    std::ranges::for_each(kOtherElements, add);
    for (std::size_t i = 0; i < kContainers.size(); ++i)
        add({kContainers[i], Element::eContainer, kNoValueType, static_cast<ContainerKind>(i)});
    for (const TypeRow& type : kTypes) {
        if (!type.zElement.empty())
            add({type.zElement, Element::ePrimitive, typeCode(type.zName)});
    }
    return elements;
}

TypeRow rowOf(ValueType eType)
{
    return isStorable(eType) ? kTypes[eType - 1] : TypeRow();
}

} // namespace

const ElementRow* findElement(std::string_view zName)
{
    static const auto kElements = buildElementMap();
    const auto found = kElements.find(zName);
    return found != kElements.end() ? &found->second : nullptr;
}

std::string_view containerElement(ContainerKind eKind)
{
    return kContainers.at(static_cast<std::size_t>(eKind));
}

std::string_view typedElement(ValueType eType)
{
    return rowOf(eType).zElement;
}

std::string_view typeName(ValueType eType)
{
    return rowOf(eType).zName;
}

ValueType typeCode(std::string_view zName)
{
    const auto found = std::ranges::find(kTypes, zName, &TypeRow::zName);
    return found != kTypes.end() ? static_cast<ValueType>(found - kTypes.begin() + 1) : kNoValueType;
}

} // namespace zel::data
