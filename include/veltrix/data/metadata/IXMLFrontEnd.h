#pragma once

#include <veltrix/data/Types.h>

namespace veltrix::platform::core::tracer {
class ISink;
}

namespace veltrix::platform::data::metadata {

/// Turns the containers of a data store into XML and back, exactly. Both operations take their stream closed, and
/// open and close it themselves.
class ZEL_DATA_API IXMLFrontEnd {
public:
    IXMLFrontEnd() = delete;

    /// Fills a store that holds no containers yet; a stream without bytes counts as an empty document. Fields that the
    /// document leaves out get the defaults of the locator's types. Links are kept as they are, so the resolver is
    /// never called.
    ///
    /// On success the store has no unwritten changes. A failure leaves it without containers, and is told to the error
    /// reporter or, without one, to the reporting entry.
    static bool parse(const SharedPtr<IDataStore>& spStore, IDataReader& reader, const ISchemaLocator* pLocator,
                      IURIResolver* pResolver = nullptr, core::tracer::ISink* pErrorReporter = nullptr);

    /// Writes every field, so that neither this nor reading the document back depends on the locator. No flags are
    /// defined. A failure is reported. The store still counts as changed afterwards: only the caller knows whether the
    /// writer led to the store's home.
    static bool serialize(const SharedPtr<IDataStore>& spStore, IDataWriter& writer,
                          const ISchemaLocator* pLocator = nullptr, unsigned nFlags = 0);
};

} // namespace veltrix::platform::data::metadata
