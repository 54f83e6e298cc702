#pragma once

#include <veltrix/data/type/gfx/v1/IMesh.h>
#include <veltrix/package/infrastructure/v1/DataObject.h>

#include <vector>

namespace veltrix::platform::package::infrastructure::v1 {

namespace gfx = data::type::gfx::v1;

/// A mesh, whose vertex sets are children of its container.
class ZEL_API Mesh : public DataObject<gfx::IMesh> {
public:
    using DataObject::DataObject;

    SharedPtr<data::ITypeEnum> vertexSets() override;
    SharedPtr<gfx::IVertexSet> vertexSet(const WideString& zName) override;
    SharedPtr<gfx::IVertexSet> createVertexSet(const WideString& zName) override;
};

/// A vertex set. Its channels are the record arrays in its table "channels", and its index arrays are its own unsigned
/// 32-bit primitives.
class ZEL_API VSet : public DataObject<gfx::IVertexSet> {
public:
    VSet(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion, bool bCreated);

    std::uint32_t channelCount() const override;
    std::uint32_t arrayCount() const override;
    data::IPrimitive* channel(std::uint32_t nPosition) const override;
    data::IPrimitive* array(std::uint32_t nPosition) const override;
    bool addArray(std::uint32_t nLeadingValue, const WideString& zName, const WideString& zLink) override;
    bool addChannel(const WideString& zName, const WideString& zFormat, const WideString& zLink) override;

private:
    std::vector<SharedPtr<data::IPrimitive>> _channels;
    std::vector<SharedPtr<data::IPrimitive>> _arrays;
};

} // namespace veltrix::platform::package::infrastructure::v1
