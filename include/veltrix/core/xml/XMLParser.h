#pragma once

#include <veltrix/core/io/Streams.h>
#include <veltrix/core/tracer/ISink.h>
#include <veltrix/core/xml/XMLCallback.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrix::platform::core::xml {

/// Streams XML documents to a callback. Made for untrusted input: a DOCTYPE is refused, so nothing is ever expanded or
/// fetched, and so is nesting deeper than kMaxDepth. One thread at a time.
class ZEL_CORE_API XMLParser {
public:
    static constexpr std::size_t kMaxDepth = 256;
    /// What a parse asks of a reader at a time, from offsets that are multiples of it; more only for a longer token.
    static constexpr std::size_t kChunk = 64 * 1024;

    /// The sink hears why a document was refused. Neither it nor the callback is owned.
    explicit XMLParser(XMLCallback& callback, tracer::ISink* pSink = nullptr) : _callback(callback), _pSink(pSink) {}

    /// Reads an open reader to its end. False when the document is refused; the callback has then heard whatever came
    /// before the fault.
    bool parseDocument(io::IDataReader& reader);
    bool parseDocument(std::string_view zDocument);

    /// Why and where the last document was refused, such as "mismatched tag at line 3, column 7"; empty if it was not.
    const std::string& error() const { return _zError; }

private:
    XMLCallback& _callback;
    tracer::ISink* _pSink;
    std::string _zError;
};

} // namespace veltrix::platform::core::xml
