#pragma once

#include <zel/logical/datasource/IDataSource.h>

#include <memory>

namespace zel::logical::datasource {

/// Inflates raw deflate data, which needs no final block, into a source.
/// It is made open and is the source's writer for its lifetime.
class ZEL_API DecompressionWriter : public IDataWriter {
public:
    /// Inert without a target. Throws `Exception` when the target lends no writer.
    explicit DecompressionWriter(const SharedPtr<IDataSource>& spTarget);
    ~DecompressionWriter() override;

    bool open() override;
    /// False when the target could not store everything.
    bool close() override;
    bool hasRoom() override;
    /// Takes all the bytes and answers how many they inflated to. Throws `Exception` for damaged data, for data
    /// after a final block and when the target refuses.
    std::size_t write(const void* pBuffer, std::size_t nBytes) override;
    bool writeAll(const void* pBuffer, std::size_t nBytes) override;

    /// Whether the data so far ends between two blocks, as a whole stream does.
    bool isAtBlockEnd() const;

private:
    struct _Inflater;

    std::unique_ptr<_Inflater> _pInflater;
    SharedPtr<IDataWriter> _spWriter;
};

} // namespace zel::logical::datasource
