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

    /// Gives the name by which a report calls the resource that the name leads to, or the store's own part for the
    /// empty name, and answers whether it exists. Creates nothing. One that cannot tell gives the name as it is.
    virtual bool locate(IDataStore* pStore, const WideString& zName, WideString& zReportedName)
    {
        (void)pStore;
        zReportedName = zName;
        return true;
    }
};

} // namespace veltrix::platform::data::metadata
