#pragma once

#include "design/package/metadata/record/Definition.h"

namespace zel::data {

/// What an element of a metadata document does.
enum class Element : std::uint8_t {
    eRoot,
    eInclude,
    eTable,
    eContainer,
    eArray,
    eMap,
    ePrimitive, ///< "Primitive", whose type is an attribute, and the elements named after a type.
    eVal,
    eKey,
    eEntry,
    eName,
    eDefault
};

struct ElementRow {
    std::string_view zName;
    Element eElement;
    ValueType eType = kNoValueType;
    ContainerKind eContainerKind = ContainerKind::eGroup;
};

/// Null for a name that is no element.
const ElementRow* findElement(std::string_view zName);

std::string_view containerElement(ContainerKind eKind);

/// The element named after a type; empty for eProperty, which has none.
std::string_view typedElement(ValueType eType);

/// A type as attributes name it; empty when it is not storable.
std::string_view typeName(ValueType eType);

/// kNoValueType for a name that is no type.
ValueType typeCode(std::string_view zName);

} // namespace zel::data
