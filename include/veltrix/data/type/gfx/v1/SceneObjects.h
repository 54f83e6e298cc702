#pragma once

#include <veltrix/data/type/IType.h>

// The things a scene is made of. Each has the field "fullname"; fields are read and written with the property
// accessors of the data framework.
namespace veltrix::platform::data::type::gfx::v1 {

/// A placed object. Fields: "bbox" (6 doubles), "transform" (a 4x4 matrix, at first the identity).
class ZEL_DATA_API IRenderingNode : public IType {
public:
    static constexpr std::uint32_t _kID = 0x304;
};

/// A collection of objects, which are its children. Fields: "bbox" (6 doubles), "root".
class ZEL_DATA_API IRenderingSet : public IType {
public:
    static constexpr std::uint32_t _kID = 0x305;
};

/// A range of a mesh. Field: "offsets" (4 unsigned 32-bit values).
class ZEL_DATA_API ISubMesh : public IType {
public:
    static constexpr std::uint32_t _kID = 0x307;
};

/// A point of view.
class ZEL_DATA_API ICamera : public IType {
public:
    static constexpr std::uint32_t _kID = 0x309;
};

/// The look of a surface. Field: "shading model".
class ZEL_DATA_API IMaterial : public IType {
public:
    static constexpr std::uint32_t _kID = 0x30a;
};

/// An image applied to a surface. Field: "uv".
class ZEL_DATA_API ITexture : public IType {
public:
    static constexpr std::uint32_t _kID = 0x30b;
};

/// Where a texture comes from. Only in platform packages.
class ZEL_DATA_API ITextureSource : public IType {
public:
    static constexpr std::uint32_t _kID = 0x30c;
};

/// An effect on a whole scene. Only in platform packages.
class ZEL_DATA_API ISceneEffect : public IType {
public:
    static constexpr std::uint32_t _kID = 0x30d;
};

/// What surrounds a scene.
class ZEL_DATA_API IEnvironment : public IType {
public:
    static constexpr std::uint32_t _kID = 0x30e;
};

/// Geometry that is computed rather than stored.
class ZEL_DATA_API IProceduralGeometry : public IType {
public:
    static constexpr std::uint32_t _kID = 0x30f;
};

/// A source of light. What its types 0 to 5 stand for is the client's to say.
class ZEL_DATA_API ILight : public IType {
public:
    static constexpr std::uint32_t _kID = 0x308;

    /// Stores the low 8 bits.
    virtual bool type(std::uint32_t nType) = 0;

    /// 0 when the stored type is missing or above 5.
    virtual std::uint32_t type() const = 0;
};

} // namespace veltrix::platform::data::type::gfx::v1
