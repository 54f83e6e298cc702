#pragma once

#include <veltrix/data/Types.h>

namespace veltrix::platform::data::metadata {

/// Reaches the resources that lie beside a data store, where linked values keep their bytes.
/// Readers and streams are handed out closed.
class ZEL_DATA_API IURIResolver {
public:
    virtual ~IURIResolver() = default;

    virtual bool read(SharedPtr<IDataReader>& spReader, IDataStore* pStore, const WideString& zName) = 0;

    /// A resource that is created without a content type becomes "application/octet-stream".
    virtual bool readwrite(SharedPtr<IDataStream>& spStream, IDataStore* pStore, const WideString& zName, bool bCreate,
                           const WideString& zContentType) = 0;
};

} // namespace veltrix::platform::data::metadata
