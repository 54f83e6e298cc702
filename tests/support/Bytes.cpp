/*
 * Fills a string from a seeded mt19937, keeping the low byte of each number it draws.
 */
#include "support/Bytes.h"

#include <algorithm>
#include <random>

namespace zel::test {

std::string noise(std::size_t nBytes, unsigned nSeed)
{
    std::mt19937 random(nSeed);
    std::string zBytes(nBytes, '\0');
    std::ranges::generate(zBytes, [&] { return static_cast<char>(random()); });
    return zBytes;
}

} // namespace zel::test
