#pragma once

#include <zel/design/IDesignAsset.h>
#include <zel/logical/RelationshipTypes.h>

#include <cstddef>
#include <cstdint>

namespace zel {

/// An asset that carries bytes. Open a stream before use, and close or delete it before the package is saved.
/// Any number of readers, or one writer, can be open at a time.
class ZEL_API IDesignResource : public IDesignAsset {
public:
    static constexpr const char16_t* kzElement = word::kzResource;
    static constexpr const char16_t* kzElementVersion = word::kzVersion;
    static constexpr const char16_t* kzRefinement = word::kzDesign;

    /// As a cache size, asks for 16384 bytes.
    static constexpr std::size_t knDefaultCacheSize = ~std::size_t{0};

    /// The same object as a resource; null for any other asset.
    ZEL_NODISCARD static IDesignResource* Cast(IDesignAsset* pIAsset)
    {
        return dynamic_cast<IDesignResource*>(pIAsset);
    }

    virtual WideString name() const = 0;
    /// The content type.
    virtual WideString type() const = 0;

    /// Read ahead by the cache size; 0 reads only what is asked for.
    ZEL_NODISCARD virtual IDataReader* createDataReader(std::size_t nCacheSize = knDefaultCacheSize) = 0;
    ZEL_NODISCARD virtual IDataReadStream* createDataReadStream(std::size_t nCacheSize = knDefaultCacheSize) = 0;
    /// Replaces all the bytes.
    ZEL_NODISCARD virtual IDataWriter* createDataWriter() = 0;
    /// Edits the bytes in place. Null when they cannot be, as while another stream is open on bytes kept in memory.
    ZEL_NODISCARD virtual IDataStream* createDataStream() = 0;

    /// In bytes; -1 while the resource is being written. While its component is locked, the size of the stored,
    /// encrypted bytes, which is larger than what a reader gives once it is unlocked.
    virtual std::int64_t length() = 0;

protected:
    IDesignResource() = default;
};

} // namespace zel
