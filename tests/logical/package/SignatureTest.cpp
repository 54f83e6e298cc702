/*
 * Signs packages in a zip file, reads the signatures back and checks what validation says once
 * something has changed. The usual path is request, which fills a signing request, then
 * signAndReload, which writes and reopens the package, then validate on what was read. Many tests
 * then overwrite the signature part with an altered document and call stored again, which lists
 * the signatures anew. The fixture gathers trace text and error reports separately, so tests can
 * demand a particular reason and not just a refusal. The last test makes allocations fail during
 * the listing.
 */
#include "FailingAllocation.h"
#include "support/Reports.h"
#include "support/Signer.h"
#include "support/ZipFixture.h"

#include <veltrix/core/memory/Ownership.h>
#include <veltrix/core/string/StringAlgorithm.h>
#include <veltrix/core/tracer/ISink.h>
#include <zel/client/Signing.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/signature/ISignatureRequest.h>

#include <algorithm>
#include <new>

#include <zip.h>

namespace zel::test {
namespace {

using namespace core::crypto;
using namespace logical::package::signature;
using core::string::StringAlgorithm;

// Holds a percent sign, a space, a letter beyond ASCII and the text "?ContentType=", which
// references in a signature use to append the part's type. A reader that cut at the wrong one, or
// skipped the escaping, would look for another part.
constexpr const char16_t* kzOddName = u"/a/100% \u00E9&?ContentType=x.xml";

std::string replaced(std::string zText, std::string_view zOld, std::string_view zNew)
{
    // Only the first occurrence is replaced. A text that is not found fails the test, as the case
    // would otherwise run on an unaltered document.
    const std::size_t nAt = zText.find(zOld);
    EXPECT_NE(nAt, std::string::npos) << zOld;
    return nAt == std::string::npos ? zText : zText.replace(nAt, zOld.size(), zNew);
}

/// The first element of that name, tags included.
std::string element(const std::string& zDocument, const std::string& zName)
{
    // The name is matched as a prefix and the end tag is sought from the start of the document, so
    // pass a name that no earlier tag begins with. The 3 stands for "</" and ">": in
    // "<Year>2008</Year>" the end tag starts at 10, and 10 + 4 + 3 gives the whole length, 17. A
    // missing start tag makes substr throw.
    const std::size_t nStart = zDocument.find('<' + zName);
    return zDocument.substr(nStart, zDocument.find("</" + zName + '>') + zName.size() + 3 - nStart);
}

class Signatures : public ZipFixture, private core::tracer::ISink {
protected:
    Signatures()
    {
        spRoot->cryptoProvider(newProvider());
        addPart(*spRoot, u"/a/b.xml", "<b/>", u"text/xml");
        addPart(*spRoot, kzOddName, "odd");
    }

    // Asks for a signature over both parts and the relationships of the first. Method, key value
    // and certificate all come from the same signer, so a test can create a mismatch by replacing
    // just one of them.
    ISignatureRequest& request(const Signer& signer)
    {
        ISignatureRequest* pRequest = spRoot->createSignatureRequest();
        // From here on the root keeps the request and the caller only borrows the reference. Tests
        // that do not add their request wrap it in own instead.
        spRoot->addSignatureRequest(pRequest);
        pRequest->setDigestMethod(eSHA1);
        pRequest->setSignatureMethod(signer.spKey->kind());
        pRequest->setPrivateKey(signer.spKey);
        pRequest->setKeyValue(signer.spCertificate->publicKey());
        pRequest->setCertificate(signer.spCertificate);
        pRequest->addEntity(spRoot->part(u"/a/b.xml"));
        pRequest->addPartRelationships(spRoot->part(u"/a/b.xml"));
        pRequest->addEntity(spRoot->part(kzOddName));
        return *pRequest;
    }

    std::vector<SharedPtr<ISignature>> stored()
    {
        // Set on every call, because tests replace spRoot with a newly opened root that does not
        // know this sink yet. It has to precede signatures, since reading a document can already
        // trace a reason.
        spRoot->_setHostWord(this);
        std::vector<SharedPtr<ISignature>> signatures;
        for (const SharedPtr<ISignature>& spSignature : each(spRoot->signatures()))
            signatures.push_back(spSignature);
        return signatures;
    }

    std::vector<SharedPtr<ISignature>> signAndReload()
    {
        client::writeSignatures(spRoot);
        reopen();
        // The reopened root needs a provider again; without one the listing is empty, as a later
        // test shows.
        spRoot->cryptoProvider(newProvider());
        return stored();
    }

    // What the library reports as errors and warnings. zTraced holds the finer reasons; a skipped
    // document is expected to leave something in both.
    Reports reports;
    std::string zTraced;

private:
    void trace(const WideString& zText) override { zTraced += zText.utf8() + '\n'; }
};

TEST_F(Signatures, EveryValueIsReadBackAndValidates)
{
    // Both kinds are signed into the same package, so the second round reads a package that
    // already holds a signature. That is why back is used to pick the new one.
    for (const teSignature eKind : {eRSA, eDSA}) {
        const Signer signer(eKind);
        ISignatureRequest& wanted = request(signer);
        wanted.addCoreProperties(spRoot);
        // Markup characters, "]]>", a quote and a character beyond 16 bits must all survive. A
        // bare carriage return would be turned into a line feed by an XML parser, so it only comes
        // back if it was written as a character reference.
        wanted.setKeyName(u"Ada & <Bo>\r\n\t]]> \"x\u00e9\U0001F600");
        // The fraction and the zone offset must come back as written, not converted to another
        // zone or rounded.
        wanted.setSigningTime(core::W3CTime(u"2008-01-31T17:45:30.25+01:00"));
        wanted.setPolicyYear(2008);
        wanted.setPolicyType(u"type");
        wanted.setPolicyVersion(u"1.0");
        wanted.addPolicyTarget(spRoot->part(kzOddName));

        const SharedPtr<ISignature> spRead = signAndReload().back();
        EXPECT_TRUE(spRead->validate());
        EXPECT_EQ(spRead->signatureMethod(), eKind);
        EXPECT_EQ(spRead->keyName(), u"Ada & <Bo>\r\n\t]]> \"x\u00e9\U0001F600");
        EXPECT_EQ(spRead->signingTime().getW3CTime(), u"2008-01-31T17:45:30.25+01:00");
        EXPECT_EQ(spRead->certificate()->encoded(), signer.spCertificate->encoded());
        EXPECT_TRUE(spRead->policyYear() == 2008 && spRead->policyType() == u"type" &&
                    spRead->policyVersion() == u"1.0");
        EXPECT_EQ(own(spRead->policyTargets())->first(), spRoot->part(kzOddName));

        std::vector<WideString> uris;
        for (const IEntitySigningRequest* pEntity : each(spRead->entities()))
            uris.push_back(pEntity->uri());
        // Entities come in the order in which they were added. The relationships that request also
        // adds do not appear among them.
        EXPECT_EQ(uris, (std::vector<WideString>{u"/a/b.xml", kzOddName, spRoot->backEnd()->corePropertiesName()}));
    }
    EXPECT_EQ(zTraced, "");
}

TEST_F(Signatures, ChangedPartsInvalidateSayingWhatChanged)
{
    request(Signer());
    signAndReload();
    const std::pair<std::function<void()>, const char*> changes[] = {
        {[&] { writePart(spRoot->part(u"/a/b.xml"), "<c/>"); }, "the part /a/b.xml has other bytes than those signed"},
        {[&] { spRoot->removePart(WideString(u"/a/b.xml")); }, "the part /a/b.xml that it signs is missing"},
        {[&] {
             // The bytes stay the same and only the type differs, so comparing digests of the
             // content alone would not notice this change.
             spRoot->removePart(WideString(u"/a/b.xml"));
             addPart(*spRoot, u"/a/b.xml", "<b/>", u"text/html");
         },
         "the part /a/b.xml has the content type text/html where text/xml was signed"},
        {[&] {
             // No bytes are written here. Giving the part a key and a protection is enough to
             // change what the digest is taken over.
             const SharedPtr<Part> spPart = spRoot->part(u"/a/b.xml");
             const auto spKey = newProvider()->createCipherKey(eAES256, eCBC);
             // A failing ASSERT leaves only this lambda, which must therefore return void; the
             // loop below goes on.
             ASSERT_TRUE(spKey->initialize(asBytes(std::string(32, 'k')), asBytes(std::string(16, 'v'))));
             spPart->setKey(spKey);
             spPart->configureProtection(eAES256, eCBC, asBytes(std::string(16, 'v')));
         },
         "the part /a/b.xml has other bytes than those signed"},
    };
    for (const auto& [change, zMessage] : changes) {
        // Each change starts from the signed file. The validate before the change proves that the
        // previous one has not carried over.
        spRoot = openRoot(zPath);
        spRoot->cryptoProvider(newProvider());
        ASSERT_TRUE(stored().at(0)->validate());
        change();
        zTraced.clear();
        EXPECT_FALSE(stored().at(0)->validate());
        EXPECT_NE(zTraced.find(zMessage), std::string::npos) << zTraced;
    }
}

TEST_F(Signatures, TamperedDocumentsAreInvalidAndSayWhatDiffers)
{
    ISignatureRequest& wanted = request(Signer());
    // The policy makes the writer add a second signed object, which several cases below alter or
    // cut out.
    wanted.setPolicyYear(2008);
    wanted.setPolicyType(u"mine");
    const SharedPtr<Part> spPart = signAndReload().at(0)->part();
    const std::string zGood = readPart(spPart);

    const auto holding = [](const std::string& zName, const Bytes& bytes) {
        return '<' + zName + '>' + StringAlgorithm::Base64Encode(bytes) + "</" + zName + '>';
    };
    // Exchanges the whole first element of that name, tags included; an empty zNew removes it.
    const auto swapped = [&](const std::string& zName, const std::string& zNew) {
        return replaced(zGood, element(zGood, zName), zNew);
    };
    // Inserts nAt characters behind the end of the start tag, so 20 lands inside the Base64 text.
    // The lambda returns a string by value, so the reference that insert gives to the local is
    // copied before the local goes.
    const auto within = [&](const std::string& zName, std::size_t nAt, const std::string& zInserted) {
        std::string zDocument = zGood;
        return zDocument.insert(zGood.find('>', zGood.find('<' + zName)) + 1 + nAt, zInserted);
    };
    // The search starts at the policy's own reference, since element alone would return the first
    // Reference in the document.
    const std::string zPolicyReference = element(zGood.substr(zGood.find("<Reference URI=\"#idVeltrix")), "Reference");
    const std::string zHugeDSA = "<DSAKeyValue>" + holding("P", Bytes(401, 1)) + "</DSAKeyValue>";
    RSAPublicKeyValue other;
    ASSERT_TRUE(Signer().spCertificate->publicKey()->exportValue(other));
    // A complete and well-formed key value of another signer. Leading zero bytes of the exponent
    // are dropped, so {0, 1, 0, 1} is written as {1, 0, 1}, because XML signatures write such
    // numbers without them.
    const std::string zOtherKey =
        "<RSAKeyValue>" + holding("Modulus", other.modulus) +
        holding("Exponent", Bytes(std::ranges::find_if(other.exponent, std::identity()), other.exponent.end())) +
        "</RSAKeyValue>";
    // The first digest in the manifest belongs to /a/b.xml, the entity that was added first.
    const std::string zManifestDigest = element(zGood.substr(zGood.find("<Manifest>")), "DigestValue");
    // "<Value>" has 7 characters and a date 10, so "<Value>2008-01-31T17:45" gives "2008-01-31".
    const std::string zDay = element(zGood, "Value").substr(7, 10);
    const std::string zNotSigned = "that its key did not make over its SignedInfo";
    const std::string zChangedObject = "holds an Object \"idPackageObject\" whose digest is ";

    // Pairs of a document and the reason it must give. The padding cases show how close they lie:
    // a 128-byte signature makes 172 Base64 characters ending in one "=". Replacing that by
    // "AAAAA" gives 176, which decodes but does not verify, while dropping it leaves 171, which is
    // no Base64. A manifest digest of 20 other bytes has the right length for SHA-1, so the fault
    // only shows in the digest of the object around it.
    const std::pair<std::string, std::string> cases[] = {
        {replaced(zGood, "mine", "ours"), "holds an Object \"idVeltrixPackageSignature\" whose digest is "},
        {replaced(zGood, "<Value>20", "<Value>19"), zChangedObject},
        {replaced(replaced(zGood, element(zGood, "Format"), "<Format>YYYY-MM-DD</Format>"), element(zGood, "Value"),
                  "<Value>" + zDay + "</Value>"),
         zChangedObject},
        {replaced(zGood, "<Year>2008", "<Year>x"), "differs from the form"},
        {replaced(zGood, zPolicyReference, ""), "differs from the form"},
        {replaced(zGood, "<Manifest>", "<Manifest><Reference URI='/unsigned'/>"), "differs from the form"},
        {swapped("SignatureTime", ""), "has no signing time"},
        {within("SignatureValue", 20, "\n"), "differs from the form"},
        {within("SignatureValue", 20, " \t"), "differs from the form"},
        {replaced(zGood, "</SignatureValue>", "xyz</SignatureValue>"), "The SignatureValue in the signature document"},
        {replaced(zGood, "=</SignatureValue>", "AAAAA</SignatureValue>"), zNotSigned},
        {replaced(zGood, "=</SignatureValue>", "</SignatureValue>"), "is no Base64"},
        {swapped("SignatureValue", holding("SignatureValue", Bytes(128, 7))), zNotSigned},
        {swapped("SignatureValue", "<SignatureValue>No signature computed!</SignatureValue>"), "is no Base64"},
        {replaced(zGood, zManifestDigest, replaced(zManifestDigest, "</", " </")), "differs from the form"},
        {replaced(zGood, zManifestDigest, "<DigestValue>AA?=</DigestValue>"), "The DigestValue of /a/b.xml in"},
        {replaced(zGood, zManifestDigest, holding("DigestValue", Bytes(20, 1))), zChangedObject},
        {swapped("KeyValue", ""), "has no key value"},
        {swapped("RSAKeyValue", zOtherKey), "holds a certificate of another key than its key value"},
        {swapped("X509Certificate", holding("X509Certificate", Signer().spCertificate->encoded())),
         "holds a certificate of another key than its key value"},
        {swapped("X509Certificate", holding("X509Certificate", {1, 2, 3})), "invalid encoded representation"},
        {swapped("Modulus", holding("Modulus", Bytes(2049, 1))), "Error in buffer length"},
        {swapped("Modulus", "<Modulus/>"), "Error in buffer length"},
        {swapped("Exponent", holding("Exponent", Bytes(9, 1))), "Error in buffer length"},
        {swapped("RSAKeyValue", zHugeDSA), "Error in buffer length"},
        {replaced(zGood, "<Manifest>", "<Manifest><x><DigestValue>AA==</DigestValue></x>"), "without a reference"},
        {replaced(zGood, "#rsa-sha1", "#rsa-md5"), "Unknown signature method encountered"},
        {replaced(zGood, "xmldsig#sha1", "xmlenc#sha256"), "Unknown digest -- cannot continue"},
        {swapped("Modulus", holding("Modulus", {0})), "Failed to initialize key value -- cannot continue"},
        {swapped("KeyValue", element(zGood, "KeyValue") + element(zGood, "KeyValue")), "Attempt to reset key"},
        {replaced(zGood, "<Manifest>", "<Manifest Id=\"idManifest\">"), "differs from the form"},
        {replaced(zGood, "\"#idPackageObject", "\"#other"), "Unknown reference uri value encountered"},
        {"<Other/>", "Invalid signature XML detected"},
    };
    for (const auto& [zDocument, zMessage] : cases) {
        zTraced.clear();
        writePart(spPart, zDocument);
        // The use of at(0) also demands that each of these documents is still listed, even
        // "<Other/>": it is to be invalid, not skipped.
        EXPECT_FALSE(stored().at(0)->validate()) << zDocument;
        EXPECT_NE(zTraced.find(zMessage), std::string::npos) << zDocument << "\n" << zTraced;
    }
    // A second key value is told once, and not as a fault of the library's own.
    EXPECT_FALSE(reports.has(Reports::eError, "publicKey() == 0"));
}

TEST_F(Signatures, ReportSaysWhereADocumentDepartsFromTheWrittenForm)
{
    request(Signer());
    const SharedPtr<Part> spPart = signAndReload().at(0)->part();
    const std::string zGood = readPart(spPart);
    const std::string zPrefix = "The signature document " + spPart->name().utf8() + " differs from the form";

    writePart(spPart, replaced(zGood, "</Manifest>", "</Manifest>\n"));
    EXPECT_FALSE(stored().at(0)->validate());
    // The tag "</Manifest>" is 11 characters long, so this is the offset of the inserted line
    // feed, the first byte that departs. The trace shows it escaped as \x0a.
    const std::size_t nAt = zGood.find("</Manifest>") + 11;
    EXPECT_NE(
        zTraced.find(zPrefix + " this library writes at byte " + std::to_string(nAt) + ": it holds \"\\x0a<Signa"),
        std::string::npos)
        << zTraced;

    zTraced.clear();
    // Everything up to here matches the written form, so the trace must name the surplus and say
    // that the end was expected.
    writePart(spPart, zGood + "<!-- after -->");
    EXPECT_FALSE(stored().at(0)->validate());
    EXPECT_NE(zTraced.find("\"<!-- after -->\" where the end of the document is expected"), std::string::npos)
        << zTraced;
}

TEST_F(Signatures, HugeValueIsRefusedBeforeItIsHeld)
{
    request(Signer());
    const SharedPtr<Part> spPart = signAndReload().at(0)->part();
    const std::string zGood = readPart(spPart);
    // An attribute of 30 MiB against a limit of 1 MiB. Here the document is refused while it is
    // being read, so the signature is not listed at all.
    writePart(spPart, replaced(zGood, "<Signature ", "<Signature Huge=\"" + std::string(30 << 20, 'A') + "\" "));
    EXPECT_TRUE(stored().empty());
    EXPECT_NE(zTraced.find("holds more than 1048576 bytes without markup and is refused"), std::string::npos);
    EXPECT_TRUE(reports.has(Reports::eError, "Failure detected while initializing signature from XML document"));

    // Each run has 716800 bytes and passes the limit for text without markup. The comment between
    // them splits the text, but together they make 1433600, so the limit must also hold for the
    // text as a whole. This signature is listed and found invalid.
    const std::string zRun(700 << 10, 'A');
    writePart(spPart, replaced(zGood, "<SignatureValue>", "<SignatureValue>" + zRun + "<!---->" + zRun + "<!---->"));
    zTraced.clear();
    EXPECT_FALSE(stored().at(0)->validate());
    EXPECT_NE(zTraced.find("A text of more than 1048576 bytes encountered"), std::string::npos);
}

TEST_F(Signatures, HostileDocumentIsInvalidOrSkippedAndHidesNoOther)
{
    request(Signer());
    // The second signature stays untouched. Whatever happens to the first document, this one must
    // still be listed and valid.
    request(Signer(eDSA));
    const auto signatures = signAndReload();
    ASSERT_EQ(signatures.size(), 2u);
    const SharedPtr<Part> spHostile = signatures[0]->part();
    const WideString zSound = signatures[1]->part()->name();
    const std::string zGood = readPart(spHostile);
    const std::string zRelationships = "<Transforms><Transform Algorithm=\"http://schemas.openxmlformats.org/package/"
                                       "2006/RelationshipTransform\"/></Transforms>";

    std::string zFlipped = zGood;
    // Flips one bit in the middle of the document, which turns an ASCII letter into its other
    // case.
    zFlipped[zGood.size() / 2] ^= 0x20;
    std::string zNested = "<Signature>";
    for (int n = 0; n < 300; ++n)
        zNested += "<a>";
    // Some of these are not XML at all, while others parse to nearly what was signed: "&#x53;" is
    // just another spelling of "S". The UTF-16 text is given its length of 6, as its zero bytes
    // would otherwise end it early.
    const std::string documents[] = {
        "",
        zGood.substr(0, zGood.size() / 2),
        zFlipped,
        std::string("\xff\xfe<\0S\0", 6),
        zNested,
        "<!DOCTYPE Signature [<!ENTITY e \"x\">]>" + zGood.substr(zGood.find("<Signature")),
        replaced(zGood, "Id=\"SignatureIdValue\"", "Id=\"&#x53;ignatureIdValue\""),
        replaced(zGood, "</Signature>", "<Object Id=\"idPackageObject\"/></Signature>"),
        replaced(zGood, "\"#idPackageObject\"", "\"/a/b.xml\""),
        replaced(zGood, "text/xml\">", "text/xml\">" + zRelationships),
        replaced(zGood, "<SignedInfo>", "<SignedInfo><!-- unsigned -->"),
        replaced(zGood, "<SignatureValue>", "<SignatureValue><![CDATA[") + "]]>",
        zGood + zGood.substr(zGood.find("<Signature")),
    };
    for (const std::string& zDocument : documents) {
        spRoot = openRoot(zPath);
        spRoot->cryptoProvider(newProvider());
        writePart(spRoot->part(spHostile->name()), zDocument);
        reports.clear();
        zTraced.clear();
        std::vector<SharedPtr<ISignature>> read;
        // A document that cannot be read must not make the listing throw, because that would hide
        // the other signature too.
        ASSERT_NO_THROW(read = stored()) << zDocument;
        const auto itSound = std::ranges::find(read, zSound, [](const auto& spRead) { return spRead->part()->name(); });
        ASSERT_NE(itSound, read.end()) << zDocument;
        EXPECT_TRUE((*itSound)->validate());
        read.erase(itSound);
        // Two outcomes are accepted for the damaged signature. Either it is left out, with an
        // error report and a trace that names its part, or it is listed and does not validate.
        if (read.empty())
            EXPECT_TRUE(reports.has(Reports::eError, "-- skipping part.") &&
                        zTraced.find("The signature document " + spHostile->name().utf8()) != std::string::npos)
                << zDocument;
        else
            EXPECT_FALSE(read.at(0)->validate()) << zDocument;
    }
}

TEST_F(Signatures, PolicyThatWasAddedAfterSigningIsNotBelieved)
{
    request(Signer());
    const SharedPtr<Part> spPart = signAndReload().at(0)->part();
    // The request sets no policy, so any type or target read back could only come from this added
    // Object, which no reference in SignedInfo covers.
    writePart(spPart, replaced(readPart(spPart), "</Signature>",
                               "<Object><a><b><Policy><Type>forged</Type><Targets><Target>/a/b.xml</Target></Targets>"
                               "</Policy></b></a></Object></Signature>"));
    const SharedPtr<ISignature> spRead = stored().at(0);
    EXPECT_TRUE(spRead->policyType().isEmpty());
    EXPECT_FALSE(own(spRead->policyTargets())->valid());
}

TEST_F(Signatures, MatchesToleratesOnlyRelationships)
{
    request(Signer());
    const SharedPtr<ISignature> spRead = signAndReload().at(0);
    // Not added to the root, so the test owns and frees it.
    const auto pWanted = own(spRoot->createSignatureRequest());
    pWanted->addEntity(spRoot->part(u"/a/b.xml"));
    // The signature covers more than is wanted here, and that still counts as a match.
    EXPECT_TRUE(spRead->matches(*pWanted, false));
    pWanted->addRelationshipsOf(spRoot);
    // The root's relationships were not signed. Only the second argument, when true, lets that
    // pass; a part that was not signed is refused either way.
    EXPECT_TRUE(spRead->matches(*pWanted, true) && !spRead->matches(*pWanted, false));
    pWanted->addEntity(addPart(*spRoot, u"/new"));
    EXPECT_FALSE(spRead->matches(*pWanted, true));
    // The request is empty but belongs to another package, which is enough to refuse it.
    EXPECT_FALSE(spRead->matches(*own(newRoot()->createSignatureRequest()), true));
}

TEST_F(Signatures, CountersignatureCoversTheFirstAndWritingAgainAddsNothing)
{
    const Signer signer;
    const ISignatureRequest& first = request(signer);
    // The first signature has no part before it is written, so the entity that stands for it has
    // an empty URI.
    EXPECT_EQ(request(signer).addSignature(&first)->uri(), u"");
    // signAndReload writes once more. Two signatures afterwards, not four, show that requests
    // already written are not written again.
    client::writeSignatures(spRoot);
    // Writing does not fill a signing time into the request that left it open.
    EXPECT_FALSE(first.signingTime().isValid());

    const auto signatures = signAndReload();
    ASSERT_EQ(signatures.size(), 2u);
    EXPECT_TRUE(signatures[0]->validate() && signatures[1]->validate());

    signatures[0]->remove();
    EXPECT_TRUE(throws<PreconditionException>([&] { signatures[0]->validate(); }, "part()"));
    // The second signature covers the first, so removing the first invalidates it. The origin must
    // lose its relationship to the removed part as well.
    EXPECT_FALSE(signatures[1]->validate());
    EXPECT_EQ(spRoot->findDSOriginPart(false)->relationshipList().size(), 1u);
}

TEST_F(Signatures, FailedSigningIsAnExceptionAndLeavesNoPart)
{
    ISignatureRequest& wanted = request(Signer());
    // The method still names the signer's kind, which a DSA key cannot serve, so signing itself
    // fails. The key set next is of the right kind but of another pair: it can sign, and the fault
    // shows only against the key value.
    wanted.setPrivateKey(Signer(eDSA).spKey);
    EXPECT_TRUE(throws<Exception>([&] { client::writeSignatures(spRoot); }, "Failed to generate signature value"));
    wanted.setPrivateKey(Signer().spKey);
    EXPECT_TRUE(throws<Exception>([&] { client::writeSignatures(spRoot); }, "does not belong"));
    // Both failures come after writing has begun, and neither may leave an origin part behind.
    EXPECT_FALSE(spRoot->findDSOriginPart(false));

    // Without a private key writing succeeds, but it puts a fixed text in place of the value, and
    // the result does not validate.
    wanted.setPrivateKey(nullptr);
    const SharedPtr<ISignature> spRead = signAndReload().at(0);
    EXPECT_EQ(spRead->signatureValue()->value(), u"No signature computed!");
    EXPECT_FALSE(spRead->validate());
}

TEST_F(Signatures, OriginIsMadeOnceAndUnreadableSignaturesAreSkipped)
{
    EXPECT_TRUE(stored().empty());
    EXPECT_THROW(spRoot->addSignatureRequest(nullptr), PreconditionException);
    const auto spPackageFolder = spRoot->createFolder(u"package");
    spRoot->createFolder(u"later");
    const SharedPtr<Part> spOrigin = spRoot->findDSOriginPart(true);
    // The folder "later" was made second, yet "package" is last, so the list does not follow the
    // order of making. The origin must use the existing folder and add no other behind it.
    EXPECT_EQ(spRoot->folderList(false).back(), spPackageFolder);
    EXPECT_EQ(spOrigin->name(), u"/package/services/digital-signature/origin.psdsor");
    EXPECT_EQ(spRoot->findDSOriginPart(true), spOrigin);

    spOrigin->addRelationship(addPart(*spRoot, u"/broken", "<Signature"), uri::kzSignature);
    request(Signer());
    EXPECT_EQ(signAndReload().size(), 1u);
    EXPECT_TRUE(reports.has(Reports::eError, "Failure detected while initializing signature from XML document"));
    // The file still holds a signature, but without a provider none is listed.
    spRoot->cryptoProvider(nullptr);
    EXPECT_TRUE(stored().empty());
}

TEST_F(Signatures, SignaturePartThatTheOriginNamesTwiceIsListedOnce)
{
    request(Signer());
    const SharedPtr<Part> spSigned = signAndReload().at(0)->part();
    // The origin now relates the same part twice. The duplicate must be dropped in the open
    // package and again after reopening.
    spRoot->findDSOriginPart(false)->addRelationship(spSigned, uri::kzSignature);
    EXPECT_EQ(stored().size(), 1u);
    reopen();
    spRoot->cryptoProvider(newProvider());
    EXPECT_EQ(stored().size(), 1u);
}

TEST_F(Signatures, PartOfAnotherTypeIsNeitherReadNorRemovedAsASignature)
{
    request(Signer());
    const SharedPtr<Part> spSigned = signAndReload().at(0)->part();
    // The part receives the bytes of a real signature, so only its type text/xml can tell it
    // apart.
    writePart(spRoot->part(u"/a/b.xml"), readPart(spSigned));
    spRoot->findDSOriginPart(false)->addRelationship(spRoot->part(u"/a/b.xml"), uri::kzSignature);
    const auto read = stored();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(reports.has(Reports::eError, "The part /a/b.xml, which the origin relates as a signature, is of the "
                                             "type text/xml, not of a signature."));
    // Removing the real signature must leave the other part alone, although the origin relates
    // that one in the same way.
    read[0]->remove();
    EXPECT_TRUE(spRoot->part(u"/a/b.xml"));
}

TEST_F(Signatures, SignaturePartThatIsMissingOrUnreadableIsReportedAndHidesNoOther)
{
    request(Signer());
    request(Signer());
    const auto signatures = signAndReload();
    // Names of zip entries have no leading slash, unlike part names.
    const std::string zDamaged = signatures.at(0)->part()->name().substr(1).utf8();
    const WideString zSound = signatures.at(1)->part()->name();
    const std::string zSigned = readFile(zPath);

    const auto deleted = [&] {
        zip_t* pZip = zip_open(zPath.c_str(), 0, nullptr);
        // Only the entry goes. The origin still relates it, so the listing meets a name without a
        // part.
        EXPECT_EQ(zip_delete(pZip, zip_name_locate(pZip, zDamaged.c_str(), 0)), 0);
        EXPECT_EQ(zip_close(pZip), 0);
    };
    const auto flipped = [&] {
        // Inside the entry's stored bytes, which its local header names.
        std::string zFile = zSigned;
        // The first occurrence of the name is in the local header. The entry must reach beyond 200
        // bytes after it, or the changed bit would fall into something else.
        zFile[zFile.find(zDamaged) + zDamaged.size() + 200] ^= 1;
        writeFile(zPath, zFile);
    };
    const std::pair<std::function<void()>, std::string> damages[] = {
        {deleted, "The signature part /" + zDamaged + " is missing"},
        {flipped, "Failure detected while initializing signature from XML document -- skipping part."},
    };
    for (const auto& [damage, zReport] : damages) {
        // Restores the signed file first, so that each damage acts alone.
        writeFile(zPath, zSigned);
        damage();
        spRoot = openRoot(zPath);
        spRoot->cryptoProvider(newProvider());
        reports.clear();
        const auto read = stored();
        ASSERT_EQ(read.size(), 1u) << zReport;
        EXPECT_EQ(read[0]->part()->name(), zSound);
        EXPECT_TRUE(read[0]->validate());
        // The two expected texts differ in their first word, which selects the severity: a missing
        // part is a warning, an unreadable one an error.
        EXPECT_TRUE(reports.has(zReport.starts_with("The") ? Reports::eWarning : Reports::eError, zReport));
    }
}

TEST_F(Signatures, ListingThatRunsOutOfMemoryThrowsMemoryException)
{
    request(Signer());
    signAndReload();
    // Fails each allocation in turn, until the one of the signature object.
    bool bNamed = false;
    // Allows one more allocation in each round. It stops when the exception names the signature
    // listing as its place, or when a whole listing passes without failure; in the latter case
    // bNamed stays false and the test fails.
    for (long nBefore = 0; !bNamed; ++nBefore) {
        tnAllocationsBeforeFailure = nBefore;
        try {
            // The listing is freed while the countdown is still armed, so it is disarmed only
            // after that.
            own(spRoot->signatures()).reset();
            tnAllocationsBeforeFailure = -1;
            break;
        } catch (const MemoryException& failure) {
            bNamed = failure.function() == "zel::logical::package::Root::signatures" && failure.line() == 2246 &&
                     failure.message() == u"Memory allocation failed";
        } catch (const std::bad_alloc&) {
            // Another allocation of the listing.
        }
        // Disarmed before the next round and before the checks below, whose own allocations must
        // succeed.
        tnAllocationsBeforeFailure = -1;
    }
    EXPECT_TRUE(bNamed);
    // The failed attempts must leave nothing behind that hides the signature or lists it twice.
    EXPECT_EQ(stored().size(), 1u);
}

} // namespace
} // namespace zel::test
