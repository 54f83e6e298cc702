#pragma once

#include <string>

namespace zel::test {

/// Bytes that do not compress, the same for the same seed.
std::string noise(std::size_t nBytes, unsigned nSeed = 1);

} // namespace zel::test
