#pragma once

#include <veltrix/data/type/IType.h>

namespace veltrix::platform::data::type::asset::v1 {

/// Bytes that belong to an asset. The bytes of an interop-content resource are themselves a data store, and the
/// resource's typed children live there. Readers, writers and streams are handed out closed.
class ZEL_DATA_API IResource : public IType {
public:
    static constexpr std::uint32_t _kID = 0x102;

    /// Asks `reader` and `readStream` for the package's usual read-ahead; 0 asks for none.
    static constexpr std::uint64_t kDefaultCacheLength = ~std::uint64_t{0};

    virtual void commit() = 0;

    /// The container that holds the children of a platform package's interop-content resource; otherwise empty.
    virtual SharedPtr<IContainer> interop() = 0;

    virtual bool reader(SharedPtr<IDataReader>& spReader, std::uint64_t nCacheLength = kDefaultCacheLength) = 0;
    virtual bool readStream(SharedPtr<IDataReadStream>& spStream, std::uint64_t nCacheLength = kDefaultCacheLength) = 0;

    /// The writer replaces the bytes; the stream changes them in place.
    virtual bool writer(SharedPtr<IDataWriter>& spWriter) = 0;
    virtual bool stream(SharedPtr<IDataStream>& spStream) = 0;
};

} // namespace veltrix::platform::data::type::asset::v1
