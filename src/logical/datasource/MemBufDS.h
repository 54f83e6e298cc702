#pragma once

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <zel/logical/datasource/IDataSource.h>

#include <atomic>
#include <memory>

namespace zel::logical::datasource {

/// Keeps its bytes in one buffer, which readers read in place.
class MemBufDS final : public IDataSource {
public:
    MemBufDS() : IDataSource(true) {}

    std::int64_t size() const override { return _nLength; }

    /// The bytes in place, which stay as they are while a reader is out.
    std::string_view bytes() const { return {_pBuffer.get(), _nLength}; }

private:
    std::unique_ptr<IDataReadStream> _createReader() override;
    std::unique_ptr<IDataWriter> _createWriter() override;
    void _closeWriter(std::unique_ptr<IDataWriter> pWriter) override;

    core::io::DynamicBufferDataWriteStream::Buffer _pBuffer;
    std::atomic<std::size_t> _nLength = 0;
    bool _bTouched = false;
};

} // namespace zel::logical::datasource
