#pragma once

/// The fixed words of the platform layer.
namespace veltrix::platform::package::names {

inline constexpr const char16_t* kzRootPath = u"/";
inline constexpr char16_t kSeparator = u'/';

/// The parts of an asset's folder that hold the asset itself, and its sub-assets, resources and cross-references.
inline constexpr const char16_t* kzCorePart = u"core.xml";
inline constexpr const char16_t* kzConnectionsPart = u"cnx.xml";

/// An asset is the child "asset" of its store's top-level container "content".
inline constexpr const char16_t* kzContent = u"content";
inline constexpr const char16_t* kzAsset = u"asset";

inline constexpr const char16_t* kzXMLType = u"application/xml";
inline constexpr const char16_t* kzDefaultType = u"application/octet-stream";

inline constexpr const char16_t* kzCompressor = u"compressor";
inline constexpr const char16_t* kzDeflate = u"deflate";

} // namespace veltrix::platform::package::names
