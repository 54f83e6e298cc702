#pragma once

#include <veltrix/data/type/IType.h>

namespace veltrix::platform::data::type::gfx::v1 {

/// Geometry ready to draw: vertex channels and the tessellations that index them. Fields: "fullname", "is manifold".
///
/// The mesh owns its channels, tessellations and attribute sets, and they serve the mesh's thread. In place of null it
/// hands out a placeholder, which is empty and refuses every change. Given a link, a channel or tessellation keeps its
/// bytes in the resource of that name; resizing it then makes all of them zero.
class ZEL_DATA_API IRenderingMesh : public IType {
public:
    static constexpr std::uint32_t _kID = 0x306;

    class Tessellation;

    /// An array of records of one format. It has no elements while the schema locator does not know that format.
    class ZEL_DATA_API Channel {
    public:
        virtual ~Channel() = default;

        virtual bool isNull() const = 0;
        virtual std::uint32_t count() const = 0;

        /// Frees the block that `data` points to.
        virtual void release() = 0;

        /// What the last `read` fetched; valid until the next `read` or `release`.
        virtual const void* data() const = 0;

        /// A count of 0 reads to the end. Answers the number of bytes, which is 0 on failure.
        virtual std::uint32_t read(std::uint32_t nFirst, std::uint32_t nCount) = 0;
        virtual bool write(const void* pData, std::uint32_t nFirst, std::uint32_t nCount) = 0;
        virtual bool resize(std::uint32_t nCount) = 0;
    };

    /// Further channels of one tessellation, with the indices that map into them.
    class ZEL_DATA_API Attributes {
    public:
        virtual ~Attributes() = default;

        virtual bool isNull() const = 0;

        /// Of degree 1; null in a placeholder.
        virtual Tessellation* mapping() = 0;
        virtual std::uint32_t channelCount() const = 0;
        virtual Channel* channel(std::uint32_t nPosition) = 0;
        virtual Channel* addChannel(const WideString& zFormat, const WideString& zLink) = 0;
    };

    /// Primitives of `degree` indices each: 3 for triangles. Positions and counts are in primitives.
    class ZEL_DATA_API Tessellation {
    public:
        virtual ~Tessellation() = default;

        virtual bool isNull() const = 0;
        virtual std::uint32_t degree() const = 0;
        virtual std::uint32_t count() const = 0;

        /// Frees the block that `data` points to.
        virtual void release() = 0;

        /// What the last `read` fetched; valid until the next `read` or `release`.
        virtual const std::uint32_t* data() const = 0;
        virtual Attributes* attributes() = 0;

        /// Makes the attribute set on first use. A mapping cannot have one.
        virtual Attributes* createAttributes() = 0;

        /// Reads to the end. Answers the number of bytes, which is 0 on failure.
        virtual std::uint32_t read(std::uint32_t nFirst) = 0;
        virtual bool write(const std::uint32_t* pIndices, std::uint32_t nFirst, std::uint32_t nCount) = 0;
        virtual bool resize(std::uint32_t nCount) = 0;
    };

    virtual std::uint32_t channelCount() const = 0;
    virtual std::uint32_t tessellationCount() const = 0;
    virtual Channel* channel(std::uint32_t nPosition) = 0;
    virtual Tessellation* tessellation(std::uint32_t nPosition) = 0;
    virtual Tessellation* addTessellation(std::uint32_t nDegree, const WideString& zName, const WideString& zLink) = 0;

    /// The format is a type of the driver's schema locator; `ISchemaLocator` shows how to declare one.
    virtual Channel* addChannel(const WideString& zFormat, const WideString& zLink) = 0;
};

} // namespace veltrix::platform::data::type::gfx::v1
