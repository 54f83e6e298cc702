#pragma once

#include <zel/client/DesignServices.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct isal_zstream;

/// One design whose component holds one resource of 256 MiB of random digits, which deflates to about 49 %. Its goals
/// weigh what a design costs for a big resource against the bare engines on the same bytes.
namespace zel::bench::bigResource {

inline constexpr std::size_t knSize = std::size_t(256) << 20;
inline constexpr const char16_t* kzComponent = u"vault";
inline constexpr const char16_t* kzClass = u"Archive";
inline constexpr const char* kzResource = "digits";

/// Made once for the run.
const std::string& digits();

/// A file that holds the design, saved once for the run. A goal that changes the design works on a copy.
const std::string& designPath();

/// Creates the design with its resource, written in 64 KiB blocks, and saves it.
void writeDesign(const std::string& zPath);

/// The resource of a loaded design.
std::unique_ptr<IDesignResource> findResource(IDesignPackage& design);

/// Reads a resource to its end in 64 KiB blocks, as a caller would, and answers how many bytes came.
std::size_t readThrough(IDesignResource& resource);

/// An entry's bytes as they lie in the file, or inflated, found by the end of its name.
std::string rawEntry(const std::string& zPath, std::string_view zNameEnd, bool bInflated = false);

/// The resource's stored bytes, raw deflate data, as they lie in the design's file.
const std::string& storedBytes();

/// An ISA-L deflate stream at level 1 with sync flushes, as Zel's default mode writes, over `workspace`.
std::unique_ptr<isal_zstream> fastestDeflate(std::vector<std::uint8_t>& workspace);

/// The baselines' engines, called directly over 64 KiB chunks. Deflating is ISA-L at level 1, as Zel's default mode.
std::string deflateDirectly(std::string_view zPlain, std::uint32_t& nChecksum);
/// Answers how many bytes the data inflates to.
std::size_t inflateDirectly(std::string_view zDeflated, std::uint32_t& nChecksum);
/// The same, digesting with SHA-1 what comes out, as a signature is validated.
std::size_t inflateAndDigest(std::string_view zDeflated);

} // namespace zel::bench::bigResource
