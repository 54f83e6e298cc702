#pragma once

#include <cstdint>

namespace veltrix::platform::data::metadata {

/// What one element of a primitive is. The codes are those of the design layer's properties.
enum teValueType : std::uint8_t {
    eBinary = 1, ///< One byte.
    eUUID = 2,   ///< One UTF-16 code unit, like the next four.
    eString = 3,
    eTime = 4,
    eURI = 5,
    eVersion = 6,
    eBool = 7, ///< One byte.
    eInt8 = 8,
    eUInt8 = 9,
    eInt16 = 10,
    eUInt16 = 11,
    eInt32 = 12,
    eUInt32 = 13,
    eInt64 = 14,
    eUInt64 = 15,
    eScalar = 16, ///< A 32-bit float.
    eDouble = 17,
    eVec2 = 18, ///< A whole vector or matrix of doubles, like the next five.
    eVec3 = 19,
    eVec4 = 20,
    eMtx2x2 = 21,
    eMtx3x3 = 22,
    eMtx4x4 = 23,
    eProperty = 24 ///< One byte of an array of records, whose layout the primitive's format names.
};

constexpr bool isText(teValueType eType)
{
    return eType >= eUUID && eType <= eVersion;
}

} // namespace veltrix::platform::data::metadata
