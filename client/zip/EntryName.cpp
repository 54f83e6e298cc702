#include "zip/EntryName.h"

#include <veltrix/core/Comparators.h>
#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/Types.h>

#include <algorithm>
#include <array>

namespace zel::client::entryName {
namespace {

using core::string::StringAlgorithm;

/// What a URI path holds unescaped, beside the unreserved characters.
constexpr std::string_view kzPathCharacters = "/!$&'()*+,;=:@";

constexpr std::string_view kzRelationshipsFolder = "_rels/";
constexpr std::string_view kzRelationshipsSuffix = ".rels";

/// Folders are walked recursively, so a file must not choose their depth freely.
constexpr std::ptrdiff_t knMaxDepth = 1024;

/// Where the last segment starts.
std::size_t lastSegment(std::string_view zName)
{
    return zName.rfind('/') + 1;
}

bool equalIgnoringCase(std::string_view zLeft, std::string_view zRight)
{
    return core::tTextEqualIgnoringCase<char>()(zLeft, zRight);
}

template <class Visit>
void forEachSegment(std::string_view zPath, std::string_view zSeparators, Visit visit)
{
    for (std::size_t nStart = 0; nStart <= zPath.size();) {
        const std::size_t nEnd = std::min(zPath.find_first_of(zSeparators, nStart), zPath.size());
        visit(zPath.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

/// What a byte of a name that escapes nothing is to `toPartName`.
enum tePlainClass : unsigned char { eNotPlain, ePlain, eSeparator, eColon };

constexpr std::array<tePlainClass, 256> kPlainClasses = [] {
    std::array<tePlainClass, 256> classes{};
    for (int c = ' '; c <= '~'; ++c)
        classes[c] = c == '/' ? eSeparator : c == ':' ? eColon : c == '%' || c == '\\' ? eNotPlain : ePlain;
    return classes;
}();

/// The checks of `toPartName` in one pass, for a name of printable ASCII that escapes nothing, as most are; nothing
/// for any other name.
std::optional<bool> isValidPlainName(std::string_view zName)
{
    std::ptrdiff_t nDepth = 0;
    std::size_t nSegment = 0;
    const auto endsSegment = [&](std::size_t nEnd) {
        const std::string_view zSegment = zName.substr(nSegment, nEnd - nSegment);
        nSegment = nEnd + 1;
        return !zSegment.empty() && zSegment != "." && zSegment != "..";
    };
    for (std::size_t i = 0; i < zName.size(); ++i) {
        switch (kPlainClasses[static_cast<unsigned char>(zName[i])]) {
        case ePlain:
            break;
        case eNotPlain:
            return std::nullopt;
        case eColon:
            if (nDepth == 0)
                return false;
            break;
        case eSeparator:
            if (!endsSegment(i))
                return false;
            ++nDepth;
            break;
        }
    }
    return endsSegment(zName.size()) && nDepth < knMaxDepth;
}

} // namespace

std::string key(std::string_view zName)
{
    return StringAlgorithm::ToUpperASCII(zName);
}

std::string decode(std::string_view zText)
{
    if (zText.find('%') != zText.npos)
        if (auto zDecoded = StringAlgorithm::PercentDecode(zText); zDecoded && StringAlgorithm::UTF8Decode(*zDecoded))
            return std::move(*zDecoded);
    return std::string(zText);
}

std::string fromPartName(std::string_view zPartName)
{
    std::string zEntryName = StringAlgorithm::PercentEncode(zPartName.substr(1), kzPathCharacters);

    // The name would not be read back with a colon in the first segment.
    for (std::size_t nColon = 0; (nColon = zEntryName.find(':')) < zEntryName.find('/');)
        zEntryName.replace(nColon, 1, "%3A");

    // A part such as /_rels/a.rels must not be taken for relationships when the file is opened again.
    if (sourceOf(zEntryName))
        zEntryName.replace(lastSegment(zEntryName) - kzRelationshipsFolder.size(), 1, "%5F");
    return zEntryName;
}

std::optional<std::string> toPartName(std::string_view zEntryName)
{
    if (const std::optional<bool> bValid = isValidPlainName(zEntryName)) {
        if (!*bValid)
            return std::nullopt;
        std::string zResult;
        zResult.reserve(zEntryName.size() + 1);
        return std::move((zResult += '/') += zEntryName);
    }

    // Most names escape nothing, and are checked as they stand.
    std::string zPartName = zEntryName.find('%') == zEntryName.npos ? std::string() : decode(zEntryName);
    const std::string_view zName = zPartName.empty() ? zEntryName : std::string_view(zPartName);
    const std::ptrdiff_t nDepth = std::ranges::count(zName, '/');

    // libzip takes surrogates and overlong forms for UTF-8, but no part could be found again under such a name.
    bool bValid = nDepth < knMaxDepth && (zPartName.empty() || nDepth == std::ranges::count(zEntryName, '/')) &&
                  zName.find('\0') == zName.npos && StringAlgorithm::IsUTF8(zName);
    forEachSegment(zName, "/", [&](std::string_view zSegment) {
        bValid = bValid && !zSegment.empty() && zSegment != "." && zSegment != "..";
    });

    // Some extractors take an unescaped backslash for a separator, and a colon in the first segment for a drive.
    bValid = bValid && zEntryName.find('\\') == zEntryName.npos &&
             zEntryName.substr(0, zEntryName.find('/')).find(':') == zEntryName.npos;
    if (!bValid)
        return std::nullopt;
    std::string zResult;
    zResult.reserve(zName.size() + 1);
    return std::move((zResult += '/') += zName);
}

std::string relationshipsOf(std::string_view zEntryName)
{
    return std::string(zEntryName).insert(lastSegment(zEntryName), kzRelationshipsFolder).append(kzRelationshipsSuffix);
}

std::optional<std::string> sourceOf(std::string_view zEntryName)
{
    const std::size_t nFile = lastSegment(zEntryName);
    if (nFile == 0 || zEntryName.size() - nFile < kzRelationshipsSuffix.size())
        return std::nullopt;

    const std::size_t nFolder = lastSegment(zEntryName.substr(0, nFile - 1));
    const std::size_t nSuffix = zEntryName.size() - kzRelationshipsSuffix.size();
    if (!equalIgnoringCase(zEntryName.substr(nSuffix), kzRelationshipsSuffix) ||
        !equalIgnoringCase(zEntryName.substr(nFolder, nFile - nFolder), kzRelationshipsFolder))
        return std::nullopt;
    return std::string(zEntryName.substr(0, nSuffix)).erase(nFolder, kzRelationshipsFolder.size());
}

std::string targetFor(std::string_view zEntryName)
{
    // A consumer may compare targets with entry names letter by letter, so the spelling changes only where it must.
    if (zEntryName.find_first_of(kzPathEnds) == zEntryName.npos)
        return '/' + std::string(zEntryName);
    return '/' + StringAlgorithm::PercentEncode(decode(zEntryName), kzPathCharacters);
}

std::string resolve(std::string_view zSourceName, std::string_view zTarget)
{
    // Most targets are absolute names that escape nothing, and stand for themselves.
    if (zTarget.size() > 1 && zTarget.starts_with('/') && !zTarget.ends_with('/') &&
        zTarget.find_first_of("%?#") == zTarget.npos && zTarget.find("//") == zTarget.npos &&
        zTarget.find("/.") == zTarget.npos)
        return std::string(zTarget);

    const std::string zPath = decode(zTarget.substr(0, zTarget.find_first_of(kzPathEnds)));
    if (zPath.empty())
        return std::string(zSourceName);

    std::string zName(zPath.starts_with('/') ? "" : zSourceName.substr(0, zSourceName.rfind('/')));
    forEachSegment(zPath, "/", [&](std::string_view zSegment) {
        if (zSegment == "..")
            zName.resize(zName.empty() ? 0 : zName.rfind('/'));
        else if (!zSegment.empty() && zSegment != ".")
            (zName += '/') += zSegment;
    });
    return zName;
}

} // namespace zel::client::entryName
