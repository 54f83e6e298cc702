#include <veltrix/package/framework/Bindings.h>

#include <algorithm>
#include <limits>
#include <string>

namespace veltrix::platform::data::framework {
namespace {

/// With no more elements than this, a byte position fits a stream's offsets whatever the element size.
constexpr std::uint64_t kMaxLinkedElements = std::uint64_t{1} << 48;

bool isAddressable(std::uint64_t nFirst, std::uint64_t nCount)
{
    return nFirst <= kMaxLinkedElements && nCount <= kMaxLinkedElements;
}

/// Does the work on an open stream and closes it. A medium that fails has been reported, and gives false.
template <class Stream>
bool finish(Stream& stream, const std::function<bool(Stream&)>& work)
{
    bool bDone = false;
    try {
        bDone = work(stream);
    } catch (const IOException&) {
    }
    return stream.close() && bDone;
}

/// Opening a stream makes its part editable, which copies the part's bytes. A medium that fails has been reported.
bool opens(IDataStream& stream)
{
    try {
        return stream.open();
    } catch (const IOException&) {
        return false;
    }
}

bool writeZeros(IDataStream& stream, std::uint64_t nBytes)
{
    const char zeros[4096] = {};
    for (std::size_t nChunk = 0; nBytes > 0; nBytes -= nChunk) {
        nChunk = std::min<std::uint64_t>(nBytes, sizeof zeros);
        if (!stream.writeAll(zeros, nChunk))
            return false;
    }
    return true;
}

} // namespace

ValueBinding::ValueBinding(IPrimitive& primitive, IURIResolver* pResolver)
    : _primitive(primitive), _pResolver(pResolver), _zLink(primitive.link()), _nElementSize(primitive.elementSize())
{
    // Resolving is what creates a missing resource.
    if (!_zLink.isEmpty())
        _resolveStream();
}

std::uint64_t ValueBinding::count() const
{
    return _zLink.isEmpty() ? _primitive.count() : _linkedBytes() / _nElementSize;
}

bool ValueBinding::isWhole() const
{
    return _zLink.isEmpty() || _linkedBytes() % _nElementSize == 0;
}

bool ValueBinding::read(void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount) const
{
    if (_zLink.isEmpty())
        return _primitive.read(pBuffer, nFirst, nCount);

    return pBuffer != nullptr && isAddressable(nFirst, nCount) && _readLinked([&](IDataReadStream& stream) {
               const auto nAt = static_cast<std::int64_t>(nFirst * _nElementSize);
               const std::size_t nBytes = nCount * _nElementSize;
               return stream.seek(nAt, eFromStart) == nAt && core::io::readFully(stream, pBuffer, nBytes) == nBytes;
           });
}

bool ValueBinding::write(const void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount)
{
    if (_zLink.isEmpty())
        return _primitive.write(pBuffer, nFirst, nCount);

    return pBuffer != nullptr && isAddressable(nFirst, nCount) && _writeLinked([&](IDataStream& stream) {
               const auto nAt = static_cast<std::int64_t>(nFirst * _nElementSize);
               return stream.seekWrite(nAt, eFromStart) == nAt && stream.writeAll(pBuffer, nCount * _nElementSize);
           });
}

bool ValueBinding::resize(std::uint64_t nCount)
{
    if (_zLink.isEmpty())
        return _primitive.resize(nCount);

    return isAddressable(0, nCount) && _writeLinked([&](IDataStream& stream) {
               return stream.seekWrite(0, eFromStart) == 0 && writeZeros(stream, nCount * _nElementSize) &&
                      stream.truncate();
           });
}

WideString ValueBinding::text() const
{
    const std::uint64_t nCount = count();
    // Rounded up, for a value of single bytes whose count is odd.
    std::u16string zText((nCount * _nElementSize + 1) / sizeof(char16_t), u'\0');
    return read(zText.data(), 0, nCount) ? zText.c_str() : u"";
}

std::uint64_t ValueBinding::_linkedBytes() const
{
    std::int64_t nBytes = 0;
    const bool bKnown = _readLinked([&](IDataReadStream& stream) { return (nBytes = stream.seek(0, eFromEnd)) >= 0; });
    return bKnown ? static_cast<std::uint64_t>(nBytes) : 0;
}

SharedPtr<IDataStream> ValueBinding::_resolveStream() const
{
    SharedPtr<IDataStream> spStream;
    if (_pResolver != nullptr)
        _pResolver->readwrite(spStream, _primitive.dataStore().get(), _zLink, true, {});
    return spStream;
}

SharedPtr<IDataReadStream> ValueBinding::_resolveReader() const
{
    SharedPtr<IDataReader> spReader;
    if (_pResolver != nullptr)
        _pResolver->read(spReader, _primitive.dataStore().get(), _zLink);
    return dynamicCast<IDataReadStream>(spReader);
}

bool ValueBinding::_readLinked(const std::function<bool(IDataReadStream&)>& work) const
{
    // An open stream makes the part editable, and so rewritten at the next save; it also shuts every other reader
    // out. So it is opened only when there is no reader to be had, as while another binding writes.
    if (const SharedPtr<IDataReadStream> spReader = _resolveReader(); spReader && spReader->open())
        return finish(*spReader, work);
    const SharedPtr<IDataStream> spStream = _resolveStream();
    return spStream && opens(*spStream) && finish<IDataReadStream>(*spStream, work);
}

bool ValueBinding::_writeLinked(const std::function<bool(IDataStream&)>& work)
{
    const SharedPtr<IDataStream> spStream = _resolveStream();
    return spStream && opens(*spStream) && finish(*spStream, work);
}

ArrayBinding::ArrayBinding(IPrimitive& primitive, const ISchemaLocator* pLocator, IURIResolver* pResolver)
    : _primitive(primitive), _pLocator(pLocator), _value(primitive, pResolver)
{
    _useFormat(primitive.format());
}

bool ArrayBinding::format(const WideString& zName)
{
    const SharedPtr<ISchemaType> spFormat = _useFormat(zName);
    return spFormat && _primitive.format(spFormat->name()) && spFormat->componentCount() != 0;
}

std::uint64_t ArrayBinding::count() const
{
    return _nElementSize != 0 ? _value.count() / _nElementSize : 0;
}

bool ArrayBinding::isWhole() const
{
    return _nElementSize != 0 && _value.count() % _nElementSize == 0;
}

bool ArrayBinding::read(void* pBuffer, std::uint32_t nFirst, std::uint32_t nCount) const
{
    return _bytes(nCount) != 0 && _value.read(pBuffer, _bytes(nFirst), _bytes(nCount));
}

bool ArrayBinding::write(const void* pBuffer, std::uint32_t nFirst, std::uint32_t nCount)
{
    return _bytes(nCount) != 0 && _value.write(pBuffer, _bytes(nFirst), _bytes(nCount));
}

bool ArrayBinding::resize(std::uint32_t nCount)
{
    return _nElementSize != 0 && _value.resize(_bytes(nCount));
}

SharedPtr<ISchemaType> ArrayBinding::_useFormat(const WideString& zName)
{
    _nElementSize = 0;
    // Byte counts are handed to the primitive as counts of its elements.
    if (_pLocator == nullptr || _primitive.elementSize() != 1)
        return {};

    SharedPtr<ISchemaType> spFormat = _pLocator->find(zName);
    if (spFormat && spFormat->size() <= std::numeric_limits<std::uint32_t>::max())
        _nElementSize = static_cast<std::uint32_t>(spFormat->size());
    return spFormat;
}

} // namespace veltrix::platform::data::framework
