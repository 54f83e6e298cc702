#pragma once

#include <veltrix/core/io/TempFile.h>
#include <zel/logical/datasource/IDataSource.h>

#include <atomic>
#include <memory>

namespace zel::logical::datasource {

/// Keeps its bytes in a temporary file, made at the first write.
class TempFileDS final : public IReadWriteAccess {
public:
    explicit TempFileDS(std::int64_t nSizeHint) : _nSizeHint(nSizeHint) {}

    std::int64_t size() const override { return _nLength; }
    SharedPtr<IDataStream> openFileStream() override;
    bool truncateFile(std::int64_t nLength) override;
    void markSecret() override;

private:
    std::unique_ptr<IDataReadStream> _createReader() override;
    std::unique_ptr<IDataWriter> _createWriter() override;
    void _closeWriter(std::unique_ptr<IDataWriter> pWriter) override;

    void _closeFileStream(core::io::FileDataStream* pStream);
    bool _ensureFile();
    bool _checkWhole() const;

    std::unique_ptr<core::io::TempFile> _pFile;
    std::atomic<std::int64_t> _nLength = 0;
    std::int64_t _nSizeHint;
    /// The stream that is lent, which must learn of a truncation.
    core::io::FileDataStream* _pLentStream = nullptr;
    bool _bWhole = true;
    bool _bSecret = false;
};

} // namespace zel::logical::datasource
