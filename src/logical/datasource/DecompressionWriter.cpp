/*
 * Inflates the compressed bytes given to write and passes the result on to a writer borrowed from
 * the target. The inflater keeps its state between calls, so the input may be cut at any byte.
 * Without a target there is neither inflater nor writer: open, close and hasRoom answer false and
 * write takes nothing.
 */
#include <zel/logical/datasource/DecompressionWriter.h>
#include <zel/logical/datasource/Inflater.h>

#include <new>
#include <vector>

namespace zel::logical::datasource {
namespace {

constexpr const char* kzPath = "src\\logical\\datasource\\CompressUtils";
constexpr const char* kzConstructor = "zel::logical::datasource::DecompressionWriter::DecompressionWriter";
constexpr const char* kzWrite = "zel::logical::datasource::DecompressionWriter::write";
constexpr Message kNoMemory{"Memory allocation failed", kzConstructor, kzPath, 57};
constexpr Message kNoWriter{"Failed to commit Decompressed data", kzConstructor, kzPath, 67};
constexpr Message kTargetRefused{"Failed to commit Decompressed data", kzWrite, kzPath, 141};
constexpr Message kDamaged{"Error occured while compressing data", kzWrite, kzPath, 153};

// The inflater is fast only when it has room for much at once.
constexpr std::size_t knOutput = 256 * 1024;

} // namespace

struct DecompressionWriter::_Inflater {
    Inflater inflater;
    std::vector<std::uint8_t> output = std::vector<std::uint8_t>(knOutput);
    bool bEnded = false;
};

DecompressionWriter::DecompressionWriter(const SharedPtr<IDataSource>& spTarget)
{
    if (!spTarget)
        return;
    try {
        // Allocated before the writer is borrowed, so running out of memory here leaves the target
        // untouched.
        _pInflater = std::make_unique<_Inflater>();
        _spWriter = spTarget->writer();
    } catch (const std::bad_alloc&) {
        raise<MemoryException>(kNoMemory);
    }
    if (!_spWriter)
        raise<Exception>(kNoWriter);
}

DecompressionWriter::~DecompressionWriter() = default;

bool DecompressionWriter::open()
{
    return _spWriter && _spWriter->open();
}

bool DecompressionWriter::close()
{
    return _spWriter && _spWriter->close();
}

bool DecompressionWriter::hasRoom()
{
    return _spWriter && _spWriter->hasRoom();
}

// Returns the count of decompressed bytes passed on, not of input bytes taken.
std::size_t DecompressionWriter::write(const void* pBuffer, std::size_t nBytes)
{
    if (!_spWriter || nBytes == 0)
        return 0;

    auto& [inflater, output, bEnded] = *_pInflater;
    const auto* pInput = static_cast<const std::uint8_t*>(pBuffer);
    std::size_t nTotal = 0;
    for (;;) {
        // Nothing may follow the final block.
        if (bEnded)
            raise<Exception>(kDamaged);
        const Inflater::Step step = inflater.inflate(pInput, nBytes, output.data(), output.size());
        if (step.eOutcome == Inflater::eDamaged)
            raise<Exception>(kDamaged);
        pInput += step.nTaken;
        nBytes -= step.nTaken;
        bEnded = step.eOutcome == Inflater::eEnded;
        if (!_spWriter->writeAll(output.data(), step.nGiven))
            raise<Exception>(kTargetRefused);
        nTotal += step.nGiven;
        // A full buffer may mean that more output is waiting even with all input taken. For input
        // that inflates to 600000 bytes the rounds can give 262144, 262144 and 75712, and the
        // third, being short, ends the loop.
        if (nBytes == 0 && step.nGiven < output.size())
            return nTotal;
        // When the stream ends exactly on a full buffer, another round would find bEnded set and
        // raise.
        if (bEnded && nBytes == 0)
            return nTotal;
    }
}

bool DecompressionWriter::writeAll(const void* pBuffer, std::size_t nBytes)
{
    write(pBuffer, nBytes);
    // Failures raise inside write, so false is left for bytes given without a writer.
    return _spWriter || nBytes == 0;
}

bool DecompressionWriter::isAtBlockEnd() const
{
    return !_pInflater || _pInflater->inflater.isAtBlockEnd();
}

} // namespace zel::logical::datasource
