#pragma once

#include <veltrix/data/type/IType.h>

namespace veltrix::platform::data::type::gfx::v1 {

/// Vertex channels and 32-bit index arrays. An object sees those that existed when it was made, and those added
/// through it. Given a link, a channel or array keeps its bytes in the resource of that name.
class ZEL_DATA_API IVertexSet : public IType {
public:
    static constexpr std::uint32_t _kID = 0x302;

    virtual std::uint32_t channelCount() const = 0;
    virtual std::uint32_t arrayCount() const = 0;

    /// Owned by the vertex set; null past the end.
    virtual IPrimitive* channel(std::uint32_t nPosition) const = 0;
    virtual IPrimitive* array(std::uint32_t nPosition) const = 0;

    /// The leading value becomes element 0.
    virtual bool addArray(std::uint32_t nLeadingValue, const WideString& zName, const WideString& zLink) = 0;

    /// The format is a type of the driver's schema locator. The channel is added even when there is no such type.
    virtual bool addChannel(const WideString& zName, const WideString& zFormat, const WideString& zLink) = 0;
};

/// Geometry as named vertex sets. Field: "is manifold".
class ZEL_DATA_API IMesh : public IType {
public:
    static constexpr std::uint32_t _kID = 0x301;

    virtual SharedPtr<ITypeEnum> vertexSets() = 0;
    virtual SharedPtr<IVertexSet> vertexSet(const WideString& zName) = 0;

    /// Opens the vertex set when it exists.
    virtual SharedPtr<IVertexSet> createVertexSet(const WideString& zName) = 0;
};

} // namespace veltrix::platform::data::type::gfx::v1
