#pragma once

#include "package/infrastructure/v1/ReadBlock.h"
#include "package/infrastructure/v1/StoredValue.h"

#include <veltrix/package/framework/Bindings.h>
#include <veltrix/package/infrastructure/v1/RenderingMesh.h>

#include <memory>
#include <optional>

namespace veltrix::platform::package::infrastructure::v1 {

/// A tessellation over one index array: element 0 is the degree, and the indices of the primitives follow it.
/// With a degree of 0 it is empty and refuses every change. The array must outlive it.
class TessellationImpl final : public gfx::IRenderingMesh::Tessellation {
public:
    using Attributes = gfx::IRenderingMesh::Attributes;

    /// What stands in for a tessellation that does not exist.
    static Tessellation* placeholder();

    /// The mapping of an attribute set has no mesh. A stored one reports, by the name of its part, indices that do not
    /// make whole primitives of its degree.
    TessellationImpl(SharedPtr<gfx::IMesh> spMesh, data::IPrimitive& array, data::IURIResolver* pResolver,
                     bool bStored);

    bool isNull() const override { return false; }
    std::uint32_t degree() const override { return _nDegree; }
    std::uint32_t count() const override;
    void release() override { _block.release(); }
    const std::uint32_t* data() const override { return _block.data(); }
    Attributes* attributes() override;
    Attributes* createAttributes() override;
    std::uint32_t read(std::uint32_t nFirst) override;
    bool write(const std::uint32_t* pIndices, std::uint32_t nFirst, std::uint32_t nCount) override;
    bool resize(std::uint32_t nCount) override;

private:
    /// The stored value is found before the binding, which creates a missing part.
    TessellationImpl(SharedPtr<gfx::IMesh> spMesh, data::IPrimitive& array, data::IURIResolver* pResolver,
                     const std::optional<StoredValue>& stored);

    /// The position of a primitive's first index in the array.
    std::uint64_t _start(std::uint32_t nPrimitive) const { return std::uint64_t{_nDegree} * nPrimitive + 1; }
    void _reportDamage(const StoredValue& stored) const;
    bool _canHold(std::uint64_t nPrimitives) const;
    void _linkAttributes(SharedPtr<gfx::IVertexSet> spVertexSet);

    SharedPtr<gfx::IMesh> _spMesh;
    WideString _zName;
    data::framework::ValueBinding _binding;
    ReadBlock<std::uint32_t> _block;
    std::uint32_t _nDegree = 0;
    std::unique_ptr<Attributes> _pAttributes;
};

} // namespace veltrix::platform::package::infrastructure::v1
