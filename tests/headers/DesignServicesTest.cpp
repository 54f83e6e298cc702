// A program that reads no header but the one that the README names does each task that the README lists: designs and
// resources, properties with units, references, protection and signing, and a receiver of the library's reports.

#include <zel/client/DesignServices.h>

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

namespace {

using namespace zel;

// Gathers report texts for as long as it lives. The constructor registers the object and the
// destructor clears the receiver to null, so no report can reach a dead object. It does not put an
// earlier receiver back, so two of these must not overlap.
class Warnings final : public core::reporting::IReportReceiver {
public:
    Warnings() { GetReportingEntry().setReceiver(this); }
    ~Warnings() override { GetReportingEntry().setReceiver(nullptr); }

    // Warnings and errors in order of arrival, as UTF-8. Information and exceptions are dropped,
    // so a count of the texts leaves them out.
    std::vector<std::string> texts;

private:
    void information(const WideString&, int, const void*) override {}
    void warning(const WideString& zText, int, const void*) override { texts.push_back(zText.utf8()); }
    void error(const WideString& zText, int, const void*) override { texts.push_back(zText.utf8()); }
    void exception(const WideString&, int, const void*) override {}
};

// The chain stops at the first failure, and a refused close counts as a failed write. A failed
// assertion leaves this helper alone; the calling test goes on.
void write(IDesignResource& resource, std::string_view zBytes)
{
    const auto pWriter = own(resource.createDataWriter());
    ASSERT_TRUE(pWriter->open() && pWriter->writeAll(zBytes.data(), zBytes.size()) && pWriter->close());
}

TEST(DesignServicesHeader, IsAllThatTheReadmesTasksNeed)
{
    // The random number keeps runs at the same time out of each other's directory.
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("zel-header-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(directory);
    const std::string zPath = directory / "pump.zel";

    const auto pProvider = core::crypto::DefaultProviderFactory().create();
    client::Key key;
    const auto spPrivateKey = pProvider->createPrivateKey(core::crypto::eRSA);
    const auto spCertificate = pProvider->createCertificate();
    // The key pair must be generated before the certificate can sign itself with it; the order of
    // the && operands ensures that.
    ASSERT_TRUE(pProvider->random(key) && spPrivateKey->generate(1024) &&
                spCertificate->selfSign(*spPrivateKey, "Header test", 1));

    const auto pBroker = client::createDesignBroker();
    IDesignSecurityService& security = *pBroker->requestSecurityService();
    {
        // The design and its handles die with this block, so the checks further down see what was
        // read back from the file.
        const auto pDesign = client::createDesign(*pBroker);
        const auto pPump = own(pDesign->createComponent(u"Pump", u"Assemblies"));
        write(*own(pPump->createResource(u"notes.txt", u"text/plain")), "Rated for 6 bar.");
        const auto pPressure = own(pPump->createPrimitive(u"pressure", IDesignProperty::eDouble));
        pPressure->unit(data::unitCode("Bar"));
        ASSERT_TRUE(own(pPressure->value())->data().set(6.0));
        const auto pReference = own(pPump->createReference(u"drive"));
        const auto pTarget = own(pReference->createTarget(IDesignReferenceTarget::ePackage));
        // The returned handle is dropped at once. The target keeps the resolution, which is found
        // again through orderedResolutions() after loading.
        own(IDesignReferenceFile::Create(1, u"motor.zel", IDesignReferenceFile::eSource, pTarget.get())).reset();
        security.protectAsset(pPump.get(), client::makeKeyProxy(key).data(), core::crypto::eAES256, core::crypto::eCBC);
        security.sign(security.createPackagePolicy(pDesign.get()), spPrivateKey, spCertificate, core::W3CTime());
        client::saveDesign(*pDesign, zPath);
    }

    const auto pLoaded = client::loadDesign(*pBroker, zPath);
    const auto pSignature = own(own(pLoaded->enumerateSignatures())->first());
    ASSERT_TRUE(pSignature);
    // Validated while the component is still protected, the state in which it was signed.
    EXPECT_EQ(pSignature->validate(),
              (SignatureValidation{SignatureValidation::eValid, SignatureValidation::eCovered}));
    const auto pPump = own(pLoaded->findComponentByName(u"Pump", u"Assemblies"));
    ASSERT_TRUE(pPump && pPump->isProtected());
    // The notes are read after this call, because the component comes back from the file
    // protected.
    security.unprotectAsset(pPump.get(), client::makeKeyProxy(key).data(), IDesignSecurityService::eUnlock);
    const auto pReader = own(own(pPump->findResource(u"notes.txt"))->createDataReader());
    ASSERT_TRUE(pReader->open());
    EXPECT_EQ(core::io::readToEnd(*pReader), "Rated for 6 bar.");
    const auto pPressure = own(pPump->findProperty(u"pressure"));
    ASSERT_TRUE(pPressure);
    EXPECT_EQ(data::unitName(pPressure->unit()), "Bar");
    EXPECT_EQ(own(pPressure->value())->data().get<double>(), 6.0);
    // Each temporary handle lives until the end of the full expression, so the enumerator and the
    // reference still exist while target() runs.
    const auto pTarget = own(own(own(pPump->enumerateReferences())->first())->target());
    const auto pFile = own(own(pTarget->orderedResolutions())->first());
    ASSERT_TRUE(IDesignReferenceFile::Cast(pFile.get()));
    EXPECT_EQ(IDesignReferenceFile::Cast(pFile.get())->name(), u"motor.zel");

    // Registered this late so that reports from saving and loading do not count. The failed lookup
    // below must then add exactly one text.
    const Warnings warnings;
    EXPECT_FALSE(own(pLoaded->URIToAsset(u"/nothing")));
    EXPECT_EQ(warnings.texts.size(), 1u);

    pLoaded->unload();
    std::filesystem::remove_all(directory);
}

} // namespace
