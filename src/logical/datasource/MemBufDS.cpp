/*
 * Lends its one buffer to readers in place and replaces it whole with each writer, whose stream
 * builds the new content and yields it on release.
 */
#include "logical/datasource/MemBufDS.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>

namespace zel::logical::datasource {

using core::io::DynamicBufferDataWriteStream;
using core::io::FixedBufferDataReadStream;

std::unique_ptr<IDataReadStream> MemBufDS::_createReader()
{
    // The first look at a source that was never written settles that it is empty.
    if (!std::exchange(_bTouched, true))
        _markOwnerModified();
    return std::make_unique<FixedBufferDataReadStream>(_pBuffer.get(), _nLength);
}

std::unique_ptr<IDataWriter> MemBufDS::_createWriter()
{
    auto pWriter = std::make_unique<DynamicBufferDataWriteStream>(_nLength);
    pWriter->open();
    // No reader can still point at these bytes, because writer refuses a busy source.
    _pBuffer.reset();
    _nLength = 0;
    _bTouched = true;
    return pWriter;
}

void MemBufDS::_closeWriter(std::unique_ptr<IDataWriter> pWriter)
{
    auto& stream = static_cast<DynamicBufferDataWriteStream&>(*pWriter);
    // The size is read while the stream still has its buffer.
    _nLength = stream.content().size();
    _pBuffer = stream.takeBuffer();
}

} // namespace zel::logical::datasource
