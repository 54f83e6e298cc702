#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zel::logical::datasource {

/// One raw deflate stream that is never finished: ISA-L for the fastest mode, zlib for the others.
class Deflater {
public:
    /// Null when the engine cannot be set up.
    static std::unique_ptr<Deflater> make(unsigned nMode);

    virtual ~Deflater() = default;

    /// Appends the compressed chunk, flushed to a byte boundary. False when the engine fails.
    virtual bool deflate(std::string_view zChunk, std::string& zOutput) = 0;
};

} // namespace zel::logical::datasource
