#pragma once

// Edits of the headers of a ZIP file, so that damage reaches the directory and the local headers, not only the bytes of
// entries. Each file that includes this gets its own copy, so the mutator's copy stays out of the coverage it measures.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zel::test::zipLayout {
namespace {

/// Where an entry's headers lie in a file with one directory at its end and no ZIP64 fields, as small files have.
struct Entry {
    std::size_t nLocal;
    std::size_t nCentral;
    std::size_t nNameLength;
    std::size_t nData;
    std::size_t nCompressedSize;
    bool bStored;
};

constexpr std::size_t knLocalName = 30;
constexpr std::size_t knCentralName = 46;
constexpr std::size_t knEndSize = 22;

/// The fields worth damaging, as offsets in the local header and in the directory record, and their widths.
struct Field {
    std::size_t nLocal;
    std::size_t nCentral;
    std::size_t nWidth;
};
constexpr Field kFields[] = {{6, 8, 2}, {8, 10, 2}, {14, 16, 4}, {18, 20, 4}, {22, 24, 4}, {26, 28, 2}, {28, 30, 2}};
constexpr std::size_t knCentralOffset = 42;

std::size_t number(std::string_view zFile, std::size_t nAt, std::size_t nWidth)
{
    std::size_t nValue = 0;
    for (std::size_t nByte = nWidth; nByte-- > 0;)
        nValue = nValue << 8 | static_cast<unsigned char>(zFile[nAt + nByte]);
    return nValue;
}

void setNumber(std::string& zFile, std::size_t nAt, std::size_t nWidth, std::uint64_t nValue)
{
    for (std::size_t nByte = 0; nByte < nWidth; ++nByte, nValue >>= 8)
        zFile[nAt + nByte] = static_cast<char>(nValue);
}

/// Empty unless every header is where the directory says.
std::vector<Entry> entriesOf(std::string_view zFile)
{
    if (zFile.size() < knEndSize || !zFile.substr(zFile.size() - knEndSize).starts_with("PK\5\6"))
        return {};
    const std::size_t nEnd = zFile.size() - knEndSize;
    std::vector<Entry> entries;
    for (std::size_t nAt = number(zFile, nEnd + 16, 4); nAt < nEnd;) {
        if (nEnd - nAt < knCentralName || !zFile.substr(nAt).starts_with("PK\1\2"))
            return {};
        const std::size_t nLocal = number(zFile, nAt + knCentralOffset, 4);
        if (nLocal + knLocalName > nEnd || !zFile.substr(nLocal).starts_with("PK\3\4"))
            return {};
        const std::size_t nNameLength = number(zFile, nAt + 28, 2);
        if (nAt + knCentralName + nNameLength > nEnd)
            return {};
        const std::size_t nData = nLocal + knLocalName + number(zFile, nLocal + 26, 2) + number(zFile, nLocal + 28, 2);
        const std::size_t nCompressedSize = number(zFile, nAt + 20, 4);
        if (nData + nCompressedSize > nEnd || nLocal + knLocalName + nNameLength > nEnd)
            return {};
        entries.push_back({nLocal, nAt, nNameLength, nData, nCompressedSize, number(zFile, nAt + 10, 2) == 0});
        nAt += knCentralName + nNameLength + number(zFile, nAt + 30, 2) + number(zFile, nAt + 32, 2);
    }
    return entries;
}

std::uint32_t checksum(std::string_view zBytes)
{
    std::uint32_t nCRC = 0xffffffff;
    for (const unsigned char nByte : zBytes) {
        nCRC ^= nByte;
        for (int nBit = 0; nBit < 8; ++nBit)
            nCRC = nCRC >> 1 ^ (0xedb88320 & (0 - (nCRC & 1)));
    }
    return ~nCRC;
}

/// Gives one byte of an entry's name another value: in both headers, or in the directory alone.
void rename(std::string& zFile, const Entry& entry, std::size_t nByte, char nValue, bool bBoth)
{
    zFile[entry.nCentral + knCentralName + nByte % entry.nNameLength] = nValue;
    if (bBoth)
        zFile[entry.nLocal + knLocalName + nByte % entry.nNameLength] = nValue;
}

/// Changes a byte of a stored entry and puts the new checksum into both headers, so that it is read.
void changeStored(std::string& zFile, const Entry& entry, std::size_t nByte, char nValue)
{
    zFile[entry.nData + nByte % entry.nCompressedSize] = nValue;
    const std::uint32_t nChecksum = checksum(std::string_view(zFile).substr(entry.nData, entry.nCompressedSize));
    setNumber(zFile, entry.nLocal + 14, 4, nChecksum);
    setNumber(zFile, entry.nCentral + 16, 4, nChecksum);
}

/// One damage of the headers, chosen at random. False when the file is no ZIP file this understands.
bool damage(std::string& zFile, std::minstd_rand& random)
{
    enum teDamage { eRename, eRenameInDirectory, eChangeField, eMoveEntry, eChangeStored, eCount };

    const std::vector<Entry> entries = entriesOf(zFile);
    if (entries.empty())
        return false;
    const Entry& entry = entries[random() % entries.size()];
    const auto nValue = static_cast<char>(random());
    switch (teDamage(random() % eCount)) {
    case eRename:
    case eRenameInDirectory:
        if (entry.nNameLength > 0)
            rename(zFile, entry, random(), static_cast<char>(' ' + random() % 95), random() % 2 == 0);
        break;
    case eChangeField: {
        const Field& field = kFields[random() % std::size(kFields)];
        const std::size_t nAt = random() % 2 == 0 ? entry.nLocal + field.nLocal : entry.nCentral + field.nCentral;
        zFile[nAt + random() % field.nWidth] ^= static_cast<char>(1 << random() % 8);
        break;
    }
    case eMoveEntry:
        setNumber(zFile, entry.nCentral + knCentralOffset, 4, entries[random() % entries.size()].nLocal);
        break;
    case eChangeStored:
        if (entry.bStored && entry.nCompressedSize > 0)
            changeStored(zFile, entry, random(), nValue);
        break;
    case eCount:
        break;
    }
    return true;
}

} // namespace
} // namespace zel::test::zipLayout
