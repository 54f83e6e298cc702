#pragma once

#include <veltrix/data/type/asset/v1/IResource.h>
#include <veltrix/package/Types.h>
#include <zel/logical/datasource/CompressionMode.h>

namespace veltrix::platform::package {

/// The interface that asset operations hand out for a resource.
using IDataResource = data::type::asset::v1::IResource;

/// A resource of a platform package, whose bytes are one part in its asset's folder. It commits itself when it goes.
/// It keeps neither its asset nor its package alive; a cached reader needs both.
class ZEL_API IResource : public IDataResource {
public:
    /// Says how a resource's bytes are stored.
    class ZEL_API IEncoder {
    public:
        virtual ~IEncoder() = default;

        virtual WideString type() const = 0;
        virtual WideString name() const = 0;

        /// Whether its settings are the default ones.
        virtual bool defaults() const = 0;
    };

    /// The encoder of the type "compressor".
    class ZEL_API ICompressor : public IEncoder {
    public:
        using teMode = zel::logical::datasource::teCompressionMode;
        using enum zel::logical::datasource::teCompressionMode;

        virtual void mode(teMode eMode) = 0;

        /// Also gives the mode's name to those who ask; it is empty for a value that names no mode.
        virtual teMode mode(WideString* pName = nullptr) const = 0;
    };

    virtual bool dataSource(SharedPtr<zel::logical::datasource::IDataSource>& spSource) = 0;

    /// The name of the part within the asset's folder.
    virtual WideString partName() = 0;

    /// The only type is "compressor". Its mode passes to the part on `commit`, and from there into the next save.
    virtual bool encoder(const WideString& zType, SharedPtr<IEncoder> spEncoder) = 0;

    /// A resource that has no encoder yet makes one in the mode of its part.
    virtual bool encoder(SharedPtr<IEncoder>& spEncoder, const WideString& zType) = 0;
};

} // namespace veltrix::platform::package
