/*
 * Runs an XML document through Expat and passes its elements and text to an XMLCallback.
 * Parse::run reads chunks straight into Expat's buffer; Expat calls the static handlers, and
 * _deliver turns each call into one on the Parse object. A refusal or an exception there sets
 * _bStopped and halts Expat, after which run ends in _failure, which throws the exception on or
 * answers the error text. An empty text means success.
 */
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/xml/XMLParser.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

#include <expat.h>

namespace veltrix::platform::core::xml {
namespace {

constexpr std::size_t kMinChunk = XMLParser::kChunk;
// Stays well below the largest int, the type in which Expat takes sizes.
constexpr std::size_t kMaxChunk = 256 * 1024 * 1024;

/// One document on its way through Expat.
class Parse {
public:
    explicit Parse(XMLCallback& callback) : _callback(callback), _pExpat(XML_ParserCreate(nullptr), &XML_ParserFree)
    {
        if (!_pExpat)
            throw std::bad_alloc();
        XML_SetUserData(_pExpat.get(), this);
        XML_SetElementHandler(_pExpat.get(), &_onStart, &_onEnd);
        XML_SetCharacterDataHandler(_pExpat.get(), &_onCharacters);
        XML_SetStartDoctypeDeclHandler(_pExpat.get(), &_onDoctype);
    }

    /// Answers the error text.
    std::string run(io::IDataReader& reader)
    {
        std::size_t nFed = 0;
        for (bool bLast = false; !bLast;) {
            const std::size_t nChunk = _chunkAfter(nFed);
            void* pBuffer = XML_GetBuffer(_pExpat.get(), static_cast<int>(nChunk));
            if (pBuffer == nullptr)
                return _failure();

            const std::size_t nBytes = io::readFully(reader, pBuffer, nChunk);
            nFed += nBytes;
            // Only a short read marks the end, so a document of exactly one chunk takes a second
            // round with 0 bytes, which tells Expat that it is complete.
            bLast = nBytes < nChunk;
            if (XML_ParseBuffer(_pExpat.get(), static_cast<int>(nBytes), bLast) != XML_STATUS_OK)
                return _failure();
        }
        return {};
    }

private:
    // Expat scans an unfinished token again with each chunk. Chunks that grow with the token keep that linear.
    std::size_t _chunkAfter(std::size_t nFed) const
    {
        // Expat answers -1 before it has parsed anything, which counts as 0 here. With 300 MiB of
        // an unfinished token waiting, the next chunk is cut to 256 MiB.
        const auto nConsumed = static_cast<std::size_t>(std::max<XML_Index>(XML_GetCurrentByteIndex(_pExpat.get()), 0));
        return std::clamp(nFed - nConsumed, kMinChunk, kMaxChunk);
    }

    std::string _failure() const
    {
        // The order matters: after a stop Expat itself reports only that parsing was aborted, so
        // the callback's exception and the stored refusal come first.
        if (_exception)
            std::rethrow_exception(_exception);
        return _bStopped ? _zRefusal : _located(XML_ErrorString(XML_GetErrorCode(_pExpat.get())));
    }

    std::string _located(const std::string& zReason) const
    {
        // Expat counts lines from 1 but columns from 0.
        return zReason + " at line " + std::to_string(XML_GetCurrentLineNumber(_pExpat.get())) + ", column " +
               std::to_string(XML_GetCurrentColumnNumber(_pExpat.get()) + 1);
    }

    void _refuse(const std::string& zReason)
    {
        _zRefusal = _located(zReason);
        _stop();
    }

    void _stop()
    {
        _bStopped = true;
        XML_StopParser(_pExpat.get(), XML_FALSE);
    }

    // No exception may unwind through Expat, which also delivers a few more events after it is told to stop.
    template <class Event>
    static void _deliver(void* pParse, Event event) noexcept
    {
        Parse& parse = *static_cast<Parse*>(pParse);
        if (parse._bStopped)
            return;
        try {
            event(parse);
        } catch (...) {
            parse._exception = std::current_exception();
            parse._stop();
        }
    }

    static void _onStart(void* pParse, const char* zName, const char** ppAttributes)
    {
        _deliver(pParse, [&](Parse& parse) {
            // The element is counted before the check, so one at depth kMaxDepth still passes and
            // the next level is refused.
            if (++parse._nDepth > XMLParser::kMaxDepth)
                parse._refuse("elements nested deeper than " + std::to_string(XMLParser::kMaxDepth));
            else
                parse._callback.startElement(zName, XMLAttributes(ppAttributes));
        });
    }

    static void _onEnd(void* pParse, const char* zName)
    {
        _deliver(pParse, [&](Parse& parse) {
            --parse._nDepth;
            parse._callback.endElement(zName);
        });
    }

    static void _onCharacters(void* pParse, const char* pText, int nLength)
    {
        // Expat may split one run of text over several calls, and the bytes have no terminating
        // zero.
        _deliver(pParse, [&](Parse& parse) { parse._callback.characters({pText, static_cast<std::size_t>(nLength)}); });
    }

    static void _onDoctype(void* pParse, const char*, const char*, const char*, int)
    {
        // Expat reports the declaration before it reads the internal subset, so entities declared
        // there do not get expanded.
        _deliver(pParse, [](Parse& parse) { parse._refuse("DOCTYPE is not allowed"); });
    }

    XMLCallback& _callback;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> _pExpat;
    std::size_t _nDepth = 0;
    bool _bStopped = false;
    std::string _zRefusal;
    std::exception_ptr _exception;
};

} // namespace

bool XMLParser::parseDocument(io::IDataReader& reader)
{
    // An exception from the callback passes through here and leaves _zError with the text of the
    // call before.
    _zError = Parse(_callback).run(reader);
    if (!_zError.empty() && _pSink != nullptr)
        _pSink->trace(_zError);
    return _zError.empty();
}

bool XMLParser::parseDocument(std::string_view zDocument)
{
    io::FixedBufferDataReadStream reader(zDocument);
    return parseDocument(reader);
}

} // namespace veltrix::platform::core::xml
