/*
 * Opens a ZIP package, reads what can be read, saves it with a changed title and then holds the
 * copy against the original by the number of parts read to their end. Failures in reading
 * relationships or contents are tolerated one by one, but the saved copy must open and must not
 * fall behind. The sample package is built once, and inputs replace entries in a copy of it.
 */
#include "fuzz/support/RootWalk.h"

#include "support/ScratchDirectory.h"
#include "support/ZipFixture.h"

#include <zel/logical/package/Folder.h>
#include <zel/logical/package/Part.h>
#include <zel/logical/package/RootProperties.h>

namespace zel::test {
namespace {

using logical::package::RelationshipSource;

void walkRelationships(RelationshipSource& source)
{
    for (const SharedPtr<logical::package::Relationship>& spRelationship : source.relationshipList()) {
        spRelationship->target();
        if (const SharedPtr<Part> spTarget = spRelationship->targetPart())
            spTarget->contentType();
    }
}

/// Answers how many parts it read to their end.
std::size_t walkRoot(Root& root)
{
    std::size_t nRead = 0;
    attempt([&] { walkRelationships(root); });
    for (const SharedPtr<Part>& spPart : root.folder(u"/", false)->partList(true)) {
        spPart->contentType();
        attempt([&] { walkRelationships(*spPart); });
        // A part without a reader counts as read, since nothing failed. Both walks count alike, so
        // the two numbers can be compared.
        const bool bRead = attempt([&] {
            const auto spReader = spPart->dataSource()->reader();
            if (spReader)
                core::io::readToEnd(*spReader);
        });
        nRead += bRead;
    }
    attempt([&] {
        if (logical::package::RootProperties* pProperties = root.properties(false))
            pProperties->values();
    });
    return nRead;
}

// Answers null when opening fails, so callers test the pointer and need no attempt of their own.
SharedPtr<client::ZipRoot> openFile(const std::string& zPath)
{
    SharedPtr<client::ZipRoot> spRoot = client::ZipRoot::create();
    return attempt([&] { spRoot->openFile(zPath); }) ? spRoot : nullptr;
}

} // namespace

bool walkFile(const std::string& zPath, const std::string& zCopyPath)
{
    const SharedPtr<client::ZipRoot> spRoot = openFile(zPath);
    if (!spRoot)
        return false;
    const std::size_t nRead = walkRoot(*spRoot);
    // Set after the first count is taken. The change may add a part to the copy, which is why the
    // counts are compared with >= and not for equality.
    attempt([&] { spRoot->properties(true)->set(u"title", u"walked"); });
    // A package that opens but cannot be saved still answers true, as the result only tells
    // whether the file opened.
    if (!attempt([&] { spRoot->save(zCopyPath); }))
        return true;

    const SharedPtr<client::ZipRoot> spCopy = openFile(zCopyPath);
    require(spCopy != nullptr, "what was saved opens");
    require(walkRoot(*spCopy) >= nRead, "what was saved reads as far as what was opened");
    return true;
}

void writeSamplePackage(const std::string& zPath)
{
    const SharedPtr<client::ZipRoot> spRoot = newRoot();
    const SharedPtr<Part> spDocument = addPart(*spRoot, u"/a/document.xml", "<document/>", u"application/xml");
    const SharedPtr<Part> spData = addPart(*spRoot, u"/a/data.bin", std::string(300, 'd'));
    const SharedPtr<Part> spOther = addPart(*spRoot, u"/a/other.xml", "<other/>", u"text/xml");
    const SharedPtr<Part> spImage = addPart(*spRoot, u"/thumbnails/t.png", "png", u"image/png");
    spRoot->addRelationship(spDocument, u"urn:document");
    spRoot->addExternalRelationship(u"http://example.com/far", u"urn:far");
    spDocument->addRelationship(spData, u"urn:data");
    spDocument->addRelationship(spOther, u"urn:other");
    spRoot->thumbnail(spImage);
    spRoot->properties(true)->set(u"title", u"A sample");
    spRoot->properties(true)->set(u"created", u"2008-01-31T17:45:30Z");
    spRoot->properties(true)->set(u"keywords", u"one, two");
    spRoot->save(zPath);
}

const Entries& sampleEntries()
{
    // Built on the first call. The file is needed only until readZip returns, since the entries
    // hold the contents in memory.
    static const Entries entries = [] {
        const ScratchDirectory directory;
        writeSamplePackage(directory / "sample.zip");
        return readZip(directory / "sample.zip");
    }();
    return entries;
}

bool walkSampleWith(std::initializer_list<const char*> entryNames, std::string_view zInput)
{
    // A copy, so that the shared sample stays unchanged for the next input.
    Entries entries = sampleEntries();
    // Every name gets the same bytes; a name that the sample lacks becomes an additional entry.
    for (const char* zName : entryNames)
        entries[zName] = zInput;
    const ScratchDirectory directory;
    writeZip(directory / "input.zip", entries);
    return walkFile(directory / "input.zip", directory / "copy.zip");
}

} // namespace zel::test
