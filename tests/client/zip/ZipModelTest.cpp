/*
 * Tests parts and their links in a zip package. The first test applies 600 pseudo-random steps
 * both to the package and to an in-memory model of what each part should hold, and compares the
 * two after reopens, saves and updates. Model entries are keyed by name with ASCII case folded, so
 * names that the package must treat as one share an entry. A step has to change package and model
 * alike, or the next comparison fails. The second test removes parts from inside a running save
 * and checks that the file, if one results, agrees with itself.
 */
#include "RawZip.h"
#include "support/Reports.h"
#include "support/Threads.h"
#include "support/ZipFixture.h"

#include <zel/logical/package/Folder.h>
#include <zel/logical/package/Relationship.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zel::test {
namespace {

using logical::package::Folder;
using logical::package::Relationship;

/// Names that collide ignoring ASCII case, that differ only in non-ASCII case, or only in their normal form.
const std::u16string kNames[] = {u"a.x", u"A.x", u"a.X",    u"\u00e9.x", u"\u00c9.x", u"e\u0301.x", u"b",   u"B",
                                 u"bb",  u"bB",  u"c.rels", u"C.RELS",   u"d",        u"D.x",       u"d.x", u"dd.x"};

/// What the model tells names apart by: ASCII case alone does not count.
std::string key(std::u16string_view zName)
{
    std::string zKey;
    // Units above 127 are written as numbers: U+00E9 gives "#233;" and U+00C9 gives "#201;", so
    // they stay apart, and e followed by U+0301 gives "e#769;", a third key. "a.x" and "A.x" both
    // give "a.x".
    for (const char16_t c : zName)
        zKey += c < 128 ? std::string(1, static_cast<char>(std::tolower(c))) : '#' + std::to_string(c) + ';';
    return zKey;
}

class ZipModelTest : public ZipFixture {
protected:
    struct Stored {
        // The spelling used at creation. A later step may reach the entry through another case,
        // such as "A.x" for "a.x", but it looks the part up by this spelling.
        std::u16string zName;
        std::string zBytes;
        std::u16string zType;
        // Whether the root links to the part. Links from other parts are kept in the targets of
        // those parts.
        bool bLinked = false;
        /// The names of the parts that it links to.
        std::set<std::u16string> targets;
    };

    // A failed ASSERT returns from this function only, so callers must look at HasFatalFailure to
    // stop the test.
    void expectModel(const std::string& zWhen)
    {
        SCOPED_TRACE(zWhen);
        std::map<std::u16string, const Stored*> expected;
        for (const auto& [zKey, stored] : model)
            expected[u"/f/" + stored.zName] = &stored;
        std::map<std::u16string, SharedPtr<Part>> found;
        for (const SharedPtr<Part>& spPart : spRoot->partList(true))
            found[std::u16string(spPart->name().view())] = spPart;
        // Equal sizes, together with the lookup of each expected name below, rule out extra parts.
        ASSERT_EQ(found.size(), expected.size());
        std::size_t nLinks = 0;
        for (const auto& [zName, pStored] : expected) {
            ASSERT_TRUE(found.count(zName)) << WideString(zName);
            const SharedPtr<Part> spPart = spRoot->part(WideString(zName));
            ASSERT_TRUE(spPart) << WideString(zName);
            EXPECT_EQ(readPart(spPart), pStored->zBytes);
            EXPECT_EQ(spPart->contentType(), WideString(pStored->zType));
            nLinks += pStored->bLinked;
            std::set<std::u16string> targets;
            // A second link to the same target makes the insert fail, so a duplicate is reported
            // instead of vanishing in the set.
            for (const SharedPtr<Relationship>& spLink : spPart->relationshipList())
                EXPECT_TRUE(targets.insert(std::u16string(spLink->target().view())).second) << spLink->target();
            EXPECT_EQ(targets, pStored->targets) << WideString(zName);
        }
        // Each root link must lead to a part marked as linked, and their number must equal the
        // number of marked parts.
        std::size_t nFound = 0;
        for (const SharedPtr<Relationship>& spLink : spRoot->relationshipList()) {
            ++nFound;
            const auto at = expected.find(std::u16string(spLink->target().view()));
            ASSERT_NE(at, expected.end()) << spLink->target();
            EXPECT_TRUE(at->second->bLinked) << spLink->target();
        }
        EXPECT_EQ(nFound, nLinks);
    }

    std::map<std::string, Stored> model;
};

TEST_F(ZipModelTest, PartsAddedRemovedAndAddedAgainUnderCollidingNamesMatchAModelThroughSavesAndUpdates)
{
    // The fixed seed repeats the same steps on each run with a given standard library, so a
    // failing step can be reproduced.
    std::mt19937 random(11);
    bool bOpened = false;
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int nStep = 0; nStep < 600; ++nStep) {
        const std::u16string zName = kNames[pick(std::size(kNames))];
        const std::string zKey = key(zName);
        const SharedPtr<Folder> spFolder = spRoot->folder(u"/f", true);
        ASSERT_TRUE(spFolder);
        switch (pick(6)) {
        case 0:
        case 1: {
            const std::u16string zType = pick(2) ? u"text/a" : u"text/b";
            const SharedPtr<Part> spPart = spFolder->createPart(WideString(zName), WideString(zType));
            // Creation must fail exactly when the key is taken: with "b" stored, "B" has to be
            // refused, and the model then stays as it is.
            ASSERT_EQ(bool(spPart), !model.count(zKey)) << WideString(zName);
            if (spPart) {
                // The step number makes the bytes unique, so content left from an earlier part of
                // the same name cannot pass for the new one.
                const std::string zBytes = "step " + std::to_string(nStep);
                spRoot->dataSourceSet()->createDataSource(spPart, true);
                writePart(spPart, zBytes);
                const bool bLinked = pick(2);
                if (bLinked)
                    spRoot->addRelationship(spPart, u"urn:t");
                Stored stored{zName, zBytes, zType, bLinked, {}};
                // Links to and from a part already there, which may be the one it replaces in all but case.
                if (!model.empty()) {
                    // The new part enters the model only after this block, so the part drawn here
                    // is never the new one itself.
                    auto other = model.begin();
                    std::advance(other, static_cast<std::ptrdiff_t>(pick(model.size())));
                    const SharedPtr<Part> spOther = spRoot->part(u"/f/" + WideString(other->second.zName));
                    ASSERT_TRUE(spOther);
                    // A target is recorded only if the draw asks for a link and the package
                    // returns one.
                    if (pick(2) && spPart->addRelationship(spOther, u"urn:p"))
                        stored.targets.insert(u"/f/" + other->second.zName);
                    if (pick(2) && spOther->addRelationship(spPart, u"urn:p"))
                        other->second.targets.insert(u"/f/" + zName);
                }
                model[zKey] = std::move(stored);
            }
            break;
        }
        case 2: {
            const auto at = model.find(zKey);
            if (at == model.end())
                break;
            const SharedPtr<Part> spPart = spRoot->part(u"/f/" + WideString(at->second.zName));
            ASSERT_TRUE(spPart);
            for (const SharedPtr<Relationship>& spLink : spRoot->relationshipList())
                if (spLink->target() == spPart->name())
                    spRoot->removeRelationship(spLink);
            // The part to be removed is still in the model and the package here, so its own entry
            // is visited too and the lookup by name still finds it. Links to it go first, on both
            // sides, then the part.
            for (auto& [zOtherKey, other] : model) {
                const SharedPtr<Part> spOther = spRoot->part(u"/f/" + WideString(other.zName));
                for (const SharedPtr<Relationship>& spLink : spOther->relationshipList())
                    if (spLink->target() == spPart->name())
                        spOther->removeRelationship(spLink);
                other.targets.erase(std::u16string(spPart->name().view()));
            }
            spFolder->removePart(spPart);
            model.erase(at);
            break;
        }
        case 3: {
            const auto at = model.find(zKey);
            if (at == model.end())
                break;
            at->second.zBytes += "+";
            writePart(spRoot->part(u"/f/" + WideString(at->second.zName)), at->second.zBytes);
            break;
        }
        case 4:
            // One in three of one in six draws, so about 33 of the 600 steps get here.
            if (pick(3) == 0) {
                reopen();
                bOpened = true;
                expectModel("reopened at " + std::to_string(nStep));
            }
            break;
        default:
            if (pick(3) == 0) {
                if (bOpened)
                    spRoot->update();
                else
                    spRoot->save(zPath);
                // Opening the file again makes the comparison read what was written, not the
                // objects still in memory.
                spRoot = openRoot(zPath);
                bOpened = true;
                expectModel("updated at " + std::to_string(nStep));
            }
        }
        if (HasFatalFailure())
            return;
    }
    reopen();
    expectModel("at the end");
}

// A receiver of the save's reports that takes parts out while the save lists them.
TEST_F(ZipModelTest, PartsRemovedByAReceiverOfTheSavesReportsLeaveAWholeFile)
{
    for (int n = 0; n < 10; ++n)
        addPart(*spRoot, u"/f/p" + WideString(std::to_string(n)), "bytes " + std::to_string(n));
    // The links form a ring: p0 leads to p1, and p9 back to p0.
    for (int n = 0; n < 10; ++n)
        spRoot->part(u"/f/p" + WideString(std::to_string(n)))
            ->addRelationship(spRoot->part(u"/f/p" + WideString(std::to_string((n + 1) % 10))), u"urn:next");
    spRoot->save(zPath);
    Entries entries = readZip(zPath);
    ASSERT_TRUE(entries.count("f/_rels/p3.rels"));
    // An unfinished tag is not well-formed XML, so the links of p3 cannot be parsed.
    entries["f/_rels/p3.rels"] = "<Relationships";
    writeZip(zPath, entries);

    // In turn, the part that p3 linked to, the part with the damaged links itself, and the first
    // of the ring.
    for (const char* zRemoved : {"/f/p4", "/f/p3", "/f/p0"}) {
        SCOPED_TRACE(zRemoved);
        spRoot = openRoot(zPath);
        spRoot->removePart(u"/f/p9");
        const Reports reports;
        bool bRemoved = false;
        const AtReport removing("cannot be read and are saved", [&] {
            spRoot->removePart(WideString(zRemoved));
            bRemoved = true;
        });
        const std::string zOther = directory / "other.zel";
        withoutHanging([&] {
            // The save may either finish or throw an IOException; only a file that exists
            // afterwards is examined.
            try {
                spRoot->save(zOther);
            } catch (const IOException&) {
            }
        });
        // Without this check the round would pass even if the report never came and nothing was
        // removed during the save.
        EXPECT_TRUE(bRemoved);
        if (!std::filesystem::exists(zOther))
            continue;
        const Entries saved = readZip(zOther);
        const SharedPtr<client::ZipRoot> spSaved = openRoot(zOther);
        const std::vector<SharedPtr<Part>> parts = spSaved->partList(true);
        // Link entries begin with "f/_rels/", so the prefix counts part entries alone.
        EXPECT_EQ(std::ranges::count_if(saved, [](const auto& entry) { return entry.first.starts_with("f/p"); }),
                  std::ssize(parts));
        for (const SharedPtr<Part>& spPart : parts) {
            // Entry names lack the leading slash: "/f/p4" is stored as "f/p4". Below, dropping
            // four characters leaves "4", which gives the expected "bytes 4".
            EXPECT_TRUE(saved.count(spPart->name().utf8().substr(1))) << spPart->name();
            EXPECT_EQ(readPart(spPart), "bytes " + spPart->name().utf8().substr(4));
        }
        // A file left behind would be taken for the result of the next round if that save wrote
        // none.
        std::filesystem::remove(zOther);
    }
}

} // namespace
} // namespace zel::test
