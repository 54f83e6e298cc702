#pragma once

#include <zel/Types.h>

#include <cstdint>
#include <memory>

namespace zel::logical::datasource {

/// Raw deflate data inflated piece by piece: the one inflate engine of the library, and a fast one when it is fed
/// pieces of 64 KiB and more. One thread at a time.
class ZEL_API Inflater {
public:
    enum teOutcome {
        /// Give it more input, or more room.
        eGoing,
        /// The final block has ended, and all it holds is given out. Up to 8 bytes after it may have been taken.
        eEnded,
        /// The data is not deflate data; nothing more comes.
        eDamaged
    };

    /// What one call did: the input it took, which is not needed again, and the bytes it gave.
    struct Step {
        std::size_t nTaken;
        std::size_t nGiven;
        teOutcome eOutcome;
    };

    Inflater();
    ~Inflater();

    /// Inflates until the input is all taken, the output is full, the data ends or turns out damaged. Input that ends
    /// inside a block keeps its last bits until more comes.
    Step inflate(const void* pInput, std::size_t nInput, void* pOutput, std::size_t nOutput);

    /// Whether the data so far ends between two blocks, as a whole stream does.
    bool isAtBlockEnd() const;

    /// Forgets the data so far, to take another stream.
    void reset();

private:
    struct State;

    std::unique_ptr<State> _pState;
};

/// The CRC-32 that ZIP stores, continued over more bytes; an empty text's is 0.
ZEL_API std::uint32_t crc32(std::uint32_t nChecksum, const void* pBytes, std::size_t nBytes);

} // namespace zel::logical::datasource
