/*
 * Reads a metadata document and, by recursion, the documents it includes. read runs a Parser over
 * the input; for each new include the Parser calls readInclude, which finds a source and calls
 * read again on the same Reading. The open documents, the budget, the allowance and the result
 * flags are thus shared by all levels. An include that cannot be read is reported and left empty,
 * and the document around it goes on; only running out of allowance is passed back as a refusal.
 */
#include "design/package/metadata/xml/Reading.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/xml/Parser.h"

#include <veltrix/core/io/CachedDataReadStream.h>
#include <veltrix/core/io/FileStreams.h>
#include <veltrix/core/memory/Ownership.h>
#include <veltrix/core/xml/XMLParser.h>
#include <zel/design/IDesignPackage.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/metadata/MetadataSettings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace zel::data {
namespace {

constexpr const char16_t* kzIncludeNotRead = u"Could not read the metadata document ";
constexpr const char16_t* kzLoop = u"the included document leads back to itself";
constexpr const char16_t* kzNotWhole = u"it is not a whole metadata document";
constexpr const char16_t* kzLeftOut = u"some of its elements or values are refused";
// The number repeats kMaxIncludeDepth and has to change with it.
constexpr const char16_t* kzTooDeep = u"includes are nested more than 32 deep";
constexpr const char16_t* kzNoLocation = u"it names no document";
constexpr const char16_t* kzNotInPackage = u"the package has no such part, and no folder is open to includes";
constexpr const char16_t* kzGoesUp = u"its path goes up with \"..\"";
constexpr const char16_t* kzNoFile =
    u"the package has no such part, and no folder open to includes holds such a regular file";

// Reading keeps a reference to this when the store has no settings, so it must outlive the Reading
// and cannot be a local.
const MetadataSettings kDefaultSettings;

/// What opening a document costs of the allowance, however small the document is.
constexpr std::uint64_t kIncludeCost = 64 * 1024;

/// Ends a document early when the allowance runs out.
class MeteredReader final : public IDataReader {
public:
    // Source and allowance are borrowed and must outlive the reader.
    MeteredReader(IDataReader& source, Record::Allowance& allowance) : _source(source), _allowance(allowance) {}

    bool open() override { return _source.open(); }
    bool close() override { return _source.close(); }
    bool hasMore() override { return _allowance.left() > 0 && _source.hasMore(); }
    bool readAll(void* pBuffer, std::size_t nBytes) override
    {
        // Paid for in full beforehand: if the allowance refuses, the source is not touched.
        return _allowance.spend(nBytes) && _source.readAll(pBuffer, nBytes);
    }

    std::size_t read(void* pBuffer, std::size_t nBytes) override
    {
        // Asking first also keeps off the files of the system that have no size and never end.
        const std::size_t nRead = hasMore() ? _source.read(pBuffer, nBytes) : 0;
        // Charges what arrived, not what was asked for: a last block of 100 bytes costs 100, even
        // if the buffer takes 4096.
        _allowance.spend(nRead);
        return nRead;
    }

private:
    IDataReader& _source;
    Record::Allowance& _allowance;
};

/// Of a path and a folder, both lexically normal and absolute, whether the path lies below the folder.
bool isBelow(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    // Compares whole components, not characters: "/data/inc/a.xml" lies below "/data/inc", while
    // "/data/include/a.xml" does not. A path equal to the folder does not count as below it.
    const auto [atFolder, atPath] = std::ranges::mismatch(folder, path);
    return atFolder == folder.end() && atPath != path.end();
}

std::filesystem::path normalFolder(const std::filesystem::path& folder)
{
    std::filesystem::path normal = folder.lexically_normal();
    // A trailing slash leaves an empty last component, which isBelow would fail to match;
    // "/data/inc/" therefore becomes "/data/inc".
    return normal.has_filename() || !normal.has_parent_path() ? normal : normal.parent_path();
}

/// The file that a location names below one of the folders, reached without ".." and without a link that leaves the
/// folder; empty when there is none.
std::filesystem::path fileBelow(const std::filesystem::path& location, const std::vector<std::string>& folders)
{
    for (const std::string& zFolder : folders) {
        std::error_code error;
        const std::filesystem::path given = normalFolder(std::filesystem::absolute(zFolder, error));
        const std::filesystem::path folder = std::filesystem::canonical(given, error);
        if (error)
            continue;

        // A location may spell the folder as configured or with its links resolved. If "/inc"
        // links to "/data/inc", both "/inc/a.xml" and "/data/inc/a.xml" pass the next test.
        const std::filesystem::path named = location.is_absolute() ? location.lexically_normal() : given / location;
        if (!isBelow(named, given) && !isBelow(named, folder))
            continue;
        const std::filesystem::path file = std::filesystem::canonical(named, error);
        // Tested again with the links resolved, since a link below the folder can point out of it.
        // The first folder that holds such a file wins.
        if (!error && isBelow(file, folder) && std::filesystem::is_regular_file(file, error))
            return file;
    }
    return {};
}

} // namespace

// The document's own location opens the list, so an include that leads back to it is found as a
// loop. The members rely on their order of declaration: _nBudget sets up _budget, which _allowance
// then points to.
Reading::Reading(IDataStore& store, IDesignPackage* pPackage, const WideString& zLocation, std::uint64_t nBudget)
    : _store(store),
      _pPackage(pPackage != nullptr ? pPackage : Record::Cache::of(store).pPackage),
      _settings(Record::Cache::of(store).pSettings != nullptr ? *Record::Cache::of(store).pSettings : kDefaultSettings),
      _openDocuments{zLocation},
      _nBudget(nBudget)
{}

Reading::Outcome Reading::read(IDataReader& reader, Offset nInclude)
{
    if (!reader.open())
        return Outcome::eIncomplete;

    // An included document is metered by its includer, which knows which allowance it spends.
    Parser parser(*this, nInclude);
    core::xml::XMLParser xml(parser);
    MeteredReader metered(reader, _budget);
    IDataReader& source = nInclude == BADOFF ? metered : reader;
    // Asks the plain reader, because the metered one would call a document empty as soon as the
    // budget is spent. An empty document counts as whole.
    const bool bEmpty = !reader.hasMore();
    const bool bWellFormed = bEmpty || (_budget.left() > 0 && xml.parseDocument(source));
    reader.close();
    if (!bWellFormed) {
        message("error : " + (isOverBudget() ? std::string(overgrown()) : xml.error()));
        // Has to come before the flags are read below, since it may set the one behind hasLeftOut.
        parser.dropUnfinished();
    }

    if (parser.isForeign())
        return Outcome::eForeign;
    if (!bEmpty && bWellFormed && parser.hasLeftOut() && nInclude != BADOFF) {
        // What an include lacks is not written back, so the rest of it may stay.
        _report(nInclude, kzLeftOut, u"so the include lacks it.");
        return Outcome::eWhole;
    }
    return bEmpty || (bWellFormed && parser.hasRoot() && !parser.hasLeftOut() && !_bOvergrown) ? Outcome::eWhole
                                                                                               : Outcome::eIncomplete;
}

const char* Reading::readInclude(Offset nInclude)
{
    // The list includes the outermost document. With 32 open, the 32nd include is still read; with
    // 33 open, the next one is left empty.
    if (_openDocuments.size() > kMaxIncludeDepth) {
        _empty(nInclude, kzTooDeep);
        return nullptr;
    }
    // Charged before the document is looked for, so a tiny or missing one costs as much: 256 MiB
    // at 64 KiB each allows at most 4096 includes in one reading.
    if (!_allowance.spend(kIncludeCost))
        return overgrown();

    const WideString zLocation(Record::Include(_store, nInclude).location());
    const std::size_t nDepth = _openDocuments.size();
    try {
        const Source source = _locate(zLocation);
        if (!source.pReader) {
            _empty(nInclude, source.zRefusal);
            return nullptr;
        }
        // Only documents still open are compared, so the same one may be included twice side by
        // side. The identity is the resource's URI or the resolved file path, so different
        // spellings of a file match.
        if (std::ranges::find(_openDocuments, source.zIdentity) != _openDocuments.end()) {
            _empty(nInclude, kzLoop);
            return nullptr;
        }

        _openDocuments.push_back(source.zIdentity);
        MeteredReader reader(*source.pReader, _allowance);
        const Outcome eOutcome = read(reader, nInclude);
        _openDocuments.pop_back();
        // With the allowance gone there is no need to empty the include, since the refusal
        // returned below makes the Parser withdraw it.
        if (eOutcome != Outcome::eWhole && _allowance.left() > 0)
            _empty(nInclude, kzNotWhole);
    } catch (const Exception& failure) {
        // An exception skips the pop_back above, so the list is cut back to its length on entry,
        // whether or not the document had been added.
        _openDocuments.resize(nDepth);
        _empty(nInclude, failure.message());
    }
    return _allowance.left() > 0 ? nullptr : overgrown();
}

const char* Reading::overgrown()
{
    // Keeps read from calling a non-empty outer document whole, so this is to be called only when
    // something is really left out.
    _bOvergrown = true;
    return isOverBudget() ? "the metadata of the package would cost more than its settings allow"
                          : "includes and bases make the document too large";
}

void Reading::message(std::string_view zText)
{
    const std::string zLine = "- " + std::string(zText) + '\n';
    std::fputs(zLine.c_str(), stderr);
}

void Reading::_empty(Offset nInclude, const WideString& zReason)
{
    // Clears the content but not the include itself, whose location _report still reads.
    Record::clearTree(_store, nInclude);
    message("error : <Include> (" + zReason.utf8() + ')');
    _report(nInclude, zReason, u"so the include has no members.");
}

void Reading::_report(Offset nInclude, const WideString& zReason, const WideString& zOutcome)
{
    _bLacksIncludes = true;
    // The outermost document is named, even when the include stands in one nested deeper.
    const WideString& zDocument = _openDocuments.front();
    report::error(WideString(kzIncludeNotRead) + WideString(Record::Include(_store, nInclude).location()) + u" that " +
                  (zDocument.isEmpty() ? WideString(u"a metadata document") : zDocument) + u" includes (" + zReason +
                  u"), " + zOutcome);
}

Reading::Source Reading::_locate(const WideString& zLocation) const
{
    if (zLocation.isEmpty())
        return {.zRefusal = kzNoLocation};

    const auto pAsset = own(_pPackage != nullptr ? _pPackage->URIToAsset(zLocation) : nullptr);
    // The cast gives null for a missing package, a missing asset and an asset that is no resource
    // alike, and all three go on to the folders.
    if (auto* pResource = dynamic_cast<IDesignResource*>(pAsset.get()))
        return {pResource->URI(),
                own(pResource->createDataReadStream(core::io::CachedDataReadStream::knDefaultCacheSize))};

    // A document from outside may not choose which file of the machine is read.
    if (_settings.includeFolders.empty())
        return {.zRefusal = kzNotInPackage};
    const std::filesystem::path location(zLocation.utf8());
    // Looks at whole components, so "a..b" passes, while "a/../b" is refused although it would
    // normalise to "b".
    if (std::ranges::find(location, "..") != location.end())
        return {.zRefusal = kzGoesUp};
    const std::filesystem::path file = fileBelow(location, _settings.includeFolders);
    if (file.empty())
        return {.zRefusal = kzNoFile};
    // Opened through no link, or one swapped in since the check could lead elsewhere.
    return {"file:" + file.string(),
            std::make_unique<core::io::FileDataReadStream>(core::io::openWithoutLinks(file.string()))};
}

} // namespace zel::data
