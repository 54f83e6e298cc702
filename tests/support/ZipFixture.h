#pragma once

// For programs that link Zel::client.

#include "support/ScratchDirectory.h"

#include <zel/client/ZipRoot.h>

#include <gtest/gtest.h>

namespace zel::test {

using logical::package::Part;
using logical::package::Root;

/// Replaces all the bytes of a part.
inline void writePart(const SharedPtr<Part>& spPart, std::string_view zBytes)
{
    ASSERT_TRUE(spPart && spPart->prepareForWrite());
    const SharedPtr<IDataWriter> spWriter = spPart->dataSource()->writer();
    ASSERT_TRUE(spWriter && spWriter->writeAll(zBytes.data(), zBytes.size()) && spWriter->close());
}

/// All the bytes of a part. One that is missing or busy fails the test.
inline std::string readPart(const SharedPtr<Part>& spPart)
{
    const auto spSource = spPart ? spPart->dataSource() : nullptr;
    const auto spReader = spSource ? spSource->reader() : nullptr;
    EXPECT_TRUE(spReader) << "the part cannot be read";
    return spReader ? core::io::readToEnd(*spReader) : std::string();
}

/// Makes the part of an absolute name, and the folders above it, over the root's working set.
inline SharedPtr<Part> addPart(Root& root, const WideString& zName, std::string_view zBytes = {},
                               const WideString& zContentType = u"application/octet-stream")
{
    const SharedPtr<Part> spPart =
        root.parentFolder(zName)->createPart(zName.substr(zName.rfind(u'/') + 1), zContentType);
    EXPECT_TRUE(spPart) << zName << " cannot be made";
    if (spPart) {
        root.dataSourceSet()->createDataSource(spPart, true);
        writePart(spPart, zBytes);
    }
    return spPart;
}

inline SharedPtr<client::ZipRoot> newRoot()
{
    const SharedPtr<client::ZipRoot> spRoot = client::ZipRoot::create();
    spRoot->open();
    return spRoot;
}

inline SharedPtr<client::ZipRoot> openRoot(const std::string& zPath)
{
    const SharedPtr<client::ZipRoot> spRoot = client::ZipRoot::create();
    spRoot->openFile(zPath);
    return spRoot;
}

/// Starts with a new package, and a place for its file.
class ZipFixture : public testing::Test {
protected:
    /// Saves the package and puts in its place what a later process would find in the file.
    void reopen()
    {
        spRoot->save(zPath);
        spRoot = openRoot(zPath);
    }

    const ScratchDirectory directory;
    const std::string zPath = directory / "package.zel";
    SharedPtr<client::ZipRoot> spRoot = newRoot();
};

} // namespace zel::test
