// Most inputs are XML, which few mutations of bytes leave well-formed. This mutator also works on elements and values,
// and on the headers of a ZIP file.

#include "fuzz/support/ZipLayout.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* pBytes, std::size_t nSize, std::size_t nMaxSize);

namespace {

struct Range {
    std::size_t nStart;
    std::size_t nSize;
    std::string_view zAttribute = {}; ///< Whose value it is.
};

/// Whole elements, and the values of attributes and of text, found without caring whether they make a document.
struct Pieces {
    explicit Pieces(std::string_view zText)
    {
        std::vector<std::size_t> open;
        for (std::size_t nEnd = 0, nTag = 0; (nTag = zText.find('<', nEnd)) != zText.npos;) {
            if (nTag > nEnd && !open.empty())
                values.push_back({nEnd, nTag - nEnd});
            nEnd = std::min(zText.find('>', nTag), zText.size() - 1) + 1;

            const std::string_view zTag = zText.substr(nTag, nEnd - nTag);
            _addAttributes(zTag, nTag);
            if (!zTag.starts_with("</") && !zTag.starts_with("<?"))
                open.push_back(nTag);
            if (!open.empty() && (zTag.starts_with("</") || zTag.ends_with("/>"))) {
                elements.push_back({open.back(), nEnd - open.back()});
                open.pop_back();
            }
        }
    }

    std::vector<Range> elements;
    std::vector<Range> values;

private:
    void _addAttributes(std::string_view zTag, std::size_t nTag)
    {
        for (std::size_t nAt = 0; (nAt = zTag.find("=\"", nAt)) != zTag.npos;) {
            const std::string_view zName = zTag.substr(0, nAt).substr(zTag.rfind(' ', nAt) + 1);
            nAt += 2;
            values.push_back({nTag + nAt, std::min(zTag.find('"', nAt), zTag.size()) - nAt, zName});
        }
    }
};

std::string mutated(std::string zBytes)
{
    constexpr std::size_t knMostGrowth = 64;
    const std::size_t nSize = zBytes.size();
    zBytes.resize(nSize + knMostGrowth);
    zBytes.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(zBytes.data()), nSize, zBytes.size()));
    return zBytes;
}

/// False when it leaves the turn to a mutation of bytes.
bool mutatePiece(std::string& zText, std::minstd_rand random)
{
    enum teMutation { eMutateValue, eCopyValue, eInsertElement, eReplaceElement, eRemoveElement, eBytes, eCount };

    const Pieces pieces(zText);
    const auto eMutation = teMutation(random() % eCount);
    if (eMutation == eBytes || pieces.elements.empty() || pieces.values.empty())
        return false;

    std::vector<Range> ranges = eMutation <= eCopyValue ? pieces.values : pieces.elements;
    const Range from = ranges[random() % ranges.size()];
    // One target in the place of another, or one type, makes more sense to a reader than a type for a target.
    if (random() % 4 != 0)
        std::erase_if(ranges, [&](const Range& range) { return range.zAttribute != from.zAttribute; });
    const Range to = eMutation == eMutateValue ? from : ranges[random() % ranges.size()];
    const std::string zPiece = zText.substr(from.nStart, eMutation == eRemoveElement ? 0 : from.nSize);
    zText.replace(to.nStart, eMutation == eInsertElement ? 0 : to.nSize,
                  eMutation == eMutateValue ? mutated(zPiece) : zPiece);
    return true;
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* pBytes, std::size_t nSize, std::size_t nMaxSize,
                                               unsigned nSeed)
{
    std::string zText(pBytes, pBytes + nSize);
    std::minstd_rand random(nSeed);
    if (zText.starts_with("PK\3\4") && random() % 2 == 0 && zel::test::zipLayout::damage(zText, random))
        return zText.copy(reinterpret_cast<char*>(pBytes), nMaxSize);
    if (!mutatePiece(zText, random) || zText.size() > nMaxSize)
        return LLVMFuzzerMutate(pBytes, nSize, nMaxSize);
    return zText.copy(reinterpret_cast<char*>(pBytes), nMaxSize);
}
