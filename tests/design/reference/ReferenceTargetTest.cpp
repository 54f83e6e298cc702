#include "support/PropertyFixture.h"

namespace zel::test {
namespace {

using File = IDesignReferenceFile;
using Internal = IDesignReferenceInternal;
using Texts = std::vector<WideString>;
using URL = IDesignReferenceURL;

class ReferenceTarget : public PropertyFixture {
protected:
    std::unique_ptr<IDesignReferenceTarget> create()
    {
        return own(own(pAsset->createReference(u"r"))->createTarget(IDesignReferenceTarget::eComponent));
    }

    std::unique_ptr<IDesignReferenceTarget> reloaded()
    {
        reload();
        return own(own(references().findReference(pAsset.get(), u"r"))->target());
    }

    std::unique_ptr<IDesignReferenceTarget> stored(const std::string& zMembers)
    {
        loadDocument(eReference, "<Table id='r'><Table id='target'>" + zMembers + "</Table></Table>");
        return reloaded();
    }
};

Texts idsOf(IDesignReferenceResolutionEnumeration* pResolutions)
{
    Texts ids;
    for (const auto pResolution : eachOwned(pResolutions))
        ids.push_back(pResolution->id() + u' ' + pResolution->resolutionType());
    return ids;
}

TEST_F(ReferenceTarget, WholeVocabularySurvivesASave)
{
    {
        const auto pTarget = create();
        pTarget->library(true);
        own(own(pTarget->createContext())->createProduct(u"Lathe", u"4.1"))->signature(u"sig");
        own(own(own(pTarget->createLast(u"file:///old"))->context())->createProduct(u"Mill", u"2")).reset();

        const auto pFingerprint = own(pTarget->createFingerprint());
        pFingerprint->identifier(u"id");
        pFingerprint->version(u"v");
        pFingerprint->revision(u"rev");
        own(pFingerprint->createDigest(u"md5", u"replaced")).reset();
        own(pFingerprint->createDigest(u"sha1", u"abc")).reset();
        own(pFingerprint->createExtra(u"size", u"12")).reset();

        const auto pFile = own(File::Create(10, u"gear.zel", File::eProject, pTarget.get()));
        pFile->project(u"pump");
        pFile->path(u"parts/");
        pFile->internalUri(u"/gear");
        own(pFile->createFingerprint())->version(u"fv");
        own(own(pFile->createContext())->createProduct(u"Drill", u"1")).reset();
        own(URL::Create(2, u"https://old.example", pTarget.get()))->uri(u"https://example.com/?a&b");
        own(Internal::Create(4294967295, u"/inside", pTarget.get())).reset();
    }
    const auto pTarget = reloaded();

    const std::pair<WideString, WideString> storedTexts[] = {{u"type", u"component"},
                                                             {u"context.product.name", u"Lathe"},
                                                             {u"context.product.version", u"4.1"},
                                                             {u"context.product.signature", u"sig"},
                                                             {u"last.uri", u"file:///old"},
                                                             {u"last.context.product.name", u"Mill"},
                                                             {u"fingerprint.identifier", u"id"},
                                                             {u"fingerprint.version", u"v"},
                                                             {u"fingerprint.revision", u"rev"},
                                                             {u"fingerprint.digest.type", u"sha1"},
                                                             {u"fingerprint.digest.value", u"abc"},
                                                             {u"fingerprint.extra.type", u"size"},
                                                             {u"fingerprint.extra.value", u"12"},
                                                             {u"resolutions.10.file.name", u"gear.zel"},
                                                             {u"resolutions.10.file.type", u"project"},
                                                             {u"resolutions.10.file.project", u"pump"},
                                                             {u"resolutions.10.file.path", u"parts/"},
                                                             {u"resolutions.10.internal_uri", u"/gear"},
                                                             {u"resolutions.10.fingerprint.version", u"fv"},
                                                             {u"resolutions.10.context.product.name", u"Drill"},
                                                             {u"resolutions.2.uri.uri", u"https://example.com/?a&b"},
                                                             {u"resolutions.4294967295.internal_uri", u"/inside"}};
    for (const auto& [zPath, zText] : storedTexts) {
        const auto pMember = own(table(eReference)->property(u"r.target." + zPath));
        EXPECT_EQ(pMember ? get<WideString>(*pMember) : u"(absent)", zText) << zPath;
    }

    const auto pProduct = own(own(pTarget->context())->product());
    const auto pFingerprint = own(pTarget->fingerprint());
    const auto pOrdered = own(pTarget->orderedResolutions());
    const auto pFirst = own(pOrdered->first());
    const auto pSecond = own(own(pTarget->resolutions())->first());
    const File* pFile = File::Cast(pSecond.get());
    ASSERT_TRUE(pFile && URL::Cast(pFirst.get()) && Internal::Cast(own(pOrdered->last()).get()));

    EXPECT_EQ(pTarget->type(), IDesignReferenceTarget::eComponent);
    EXPECT_TRUE(pTarget->library());
    EXPECT_EQ((Texts{pProduct->name(), pProduct->version(), pProduct->signature(), own(pTarget->last())->uri()}),
              (Texts{u"Lathe", u"4.1", u"sig", u"file:///old"}));
    EXPECT_EQ((Texts{pFingerprint->identifier(), pFingerprint->version(), pFingerprint->revision(),
                     own(pFingerprint->digest())->type(), own(pFingerprint->extra())->value()}),
              (Texts{u"id", u"v", u"rev", u"sha1", u"12"}));
    EXPECT_EQ(
        (Texts{pFile->name(), pFile->project(), pFile->path(), pFile->internalUri(), URL::Cast(pFirst.get())->uri()}),
        (Texts{u"gear.zel", u"pump", u"parts/", u"/gear", u"https://example.com/?a&b"}));
    EXPECT_EQ(pFile->type(), File::eProject);
    EXPECT_FALSE(URL::Cast(pSecond.get()));
}

TEST_F(ReferenceTarget, RemovalsTakeEffectWhileObjectsAreHeld)
{
    const auto pTarget = create();
    const auto pContext = own(pTarget->createContext());
    const auto pProduct = own(pContext->createProduct(u"n", u"v"));
    const auto pLast = own(pTarget->createLast(u"u"));
    const auto pFingerprint = own(pTarget->createFingerprint());
    const auto pResolution = own(Internal::Create(1, u"/a", pTarget.get()));
    pProduct->signature(u"s");
    pTarget->library(true);

    pProduct->removeSignature();
    EXPECT_EQ(namesOf(own(pTarget->table()->table(u"context.product"))->properties()), (Names{"name", "version"}));
    pContext->removeProduct();
    EXPECT_FALSE(own(pContext->product()));
    pResolution->removeInternalUri();
    EXPECT_EQ(pResolution->internalUri(), u"");

    pTarget->library(false);
    pTarget->removeContext();
    pTarget->removeLast();
    pTarget->removeFingerprint();
    pTarget->removeResolution(u"1");
    pLast->uri(u"late");
    pResolution->order(2);
    EXPECT_EQ(namesOf(pTarget->table()->properties()), (Names{"type", "resolutions"}));
    EXPECT_EQ(idsOf(pTarget->resolutions()), Texts());
}

TEST_F(ReferenceTarget, FingerprintRemovalsCascadeDownwards)
{
    const auto pTarget = create();
    const auto pFingerprint = own(pTarget->createFingerprint());
    const auto remainingAfter = [&](void (IDesignReferenceFingerprint::*remove)()) {
        own(pFingerprint->createDigest(u"t", u"v")).reset();
        own(pFingerprint->createExtra(u"t", u"v")).reset();
        pFingerprint->identifier(u"i");
        pFingerprint->version(u"v");
        pFingerprint->revision(u"r");
        (*pFingerprint.*remove)();
        return pFingerprint->identifier() + pFingerprint->version() + pFingerprint->revision() +
               (own(pFingerprint->digest()) ? u"d" : u"") + (own(pFingerprint->extra()) ? u"e" : u"");
    };

    EXPECT_EQ(remainingAfter(&IDesignReferenceFingerprint::removeIdentifier), u"de");
    EXPECT_EQ(remainingAfter(&IDesignReferenceFingerprint::removeVersion), u"ide");
    EXPECT_EQ(remainingAfter(&IDesignReferenceFingerprint::removeRevision), u"ivde");
    EXPECT_EQ(remainingAfter(&IDesignReferenceFingerprint::removeDigest), u"ivre");
    EXPECT_EQ(remainingAfter(&IDesignReferenceFingerprint::removeExtra), u"ivrd");
}

TEST_F(ReferenceTarget, ListsResolutionsInTableOrderOrByNumber)
{
    const auto pTarget = create();
    EXPECT_FALSE(own(own(pTarget->resolutions())->first()));
    EXPECT_FALSE(own(pTarget->orderedResolutions())->valid());

    own(URL::Create(10, u"u", pTarget.get())).reset();
    const auto pFile = own(File::Create(3, u"f", File::eSource, pTarget.get()));
    own(Internal::Create(1, u"i", pTarget.get())).reset();
    pFile->order(2);

    EXPECT_EQ(pFile->order(), 2u);
    EXPECT_EQ(idsOf(pTarget->resolutions()), (Texts{u"10 uri", u"2 file", u"1 internal"}));
    EXPECT_EQ(idsOf(pTarget->orderedResolutions()), (Texts{u"1 internal", u"2 file", u"10 uri"}));
}

TEST_F(ReferenceTarget, RefusedArgumentsChangeNothing)
{
    const auto pOwned = create();
    IDesignReferenceTarget* const pTarget = pOwned.get();
    const auto pFile = own(File::Create(3, u"f", File::eSource, pTarget));
    const auto pFingerprint = own(pTarget->createFingerprint());

    expectRefusals({{"!zUri.isEmpty()", [&] { return pTarget->createLast(u""); }},
                    {"!zUri.isEmpty()", [&] { return URL::Create(1, u"", nullptr); }},
                    {"pReferenceTarget", [&] { return Internal::Create(1, u"", nullptr); }},
                    {"zType", [&] { return File::Create(1, u"f", File::teType{3}, pTarget); }},
                    {"!spResolution.get()", [&] { return URL::Create(3, u"u", pTarget); }},
                    {"!spResolution.get()", [&] { return pFile->order(3), false; }},
                    {"IDesignReferenceFile::eProject", [&] { return pFile->project(u"p"), false; }},
                    {"!zName.isEmpty()", [&] { return pFile->name(u""), false; }},
                    {"!zId.isEmpty()", [&] { return pTarget->removeResolution(u""), false; }},
                    {"!zValue.isEmpty()", [&] { return pFingerprint->createDigest(u"t", u""); }},
                    {"!zVersion.isEmpty()", [&] { return own(pFile->createContext())->createProduct(u"n", u""); }}});
    EXPECT_THROW(pTarget->type(IDesignReferenceTarget::teType{3}), Exception);

    EXPECT_EQ(pTarget->type(), IDesignReferenceTarget::eComponent);
    EXPECT_EQ(idsOf(pTarget->resolutions()), Texts{u"3 file"});
    EXPECT_EQ(pFile->name() + pFile->project(), u"f");
    EXPECT_FALSE(own(pTarget->last()) || own(pFingerprint->digest()) || own(own(pFile->context())->product()));
}

TEST_F(ReferenceTarget, ReadsWhatAnotherWriterStored)
{
    const auto pTarget =
        stored("<String id='type'>subpackage</String><Int8 id='last'/><Table id='resolutions'>"
               "<Table id='notes'/><Bool id='5'/>"
               "<Table id='07'><Table id='uri'/><Table id='file'><String id='type'>Project</String></Table></Table>"
               "<Table id='7'/><Table id='8'><Table id='file'/></Table></Table>");
    EXPECT_EQ(pTarget->type(), IDesignReferenceTarget::ePackage);
    EXPECT_EQ(idsOf(pTarget->resolutions()), (Texts{u"notes internal", u"07 file", u"7 internal", u"8 file"}));
    EXPECT_EQ(idsOf(pTarget->orderedResolutions()), (Texts{u"07 file", u"8 file"}));

    const auto pOrdered = own(pTarget->orderedResolutions());
    EXPECT_TRUE(
        throws<Exception>([&] { File::Cast(own(pOrdered->first()).get())->type(); }, "Bad DesignReferenceFile type"));
    EXPECT_TRUE(throws<PreconditionException>([&] { File::Cast(own(pOrdered->last()).get())->type(); }, "spValue"));
    EXPECT_TRUE(throws<InvalidParameterException>([&] { std::ignore = pTarget->createLast(u"u"); }, "pTable"));
    EXPECT_TRUE(throws<Exception>([&] { stored("")->type(); }, "Bad DesignReferenceTarget type"));
}

} // namespace
} // namespace zel::test
