// A signature document of a design file, read with the rest of the file, validated against the parts and the policy
// that it names, and removed.

#include "client/zip/RawZip.h"
#include "fuzz/support/Design.h"
#include "fuzz/support/Target.h"
#include "support/Signer.h"

#include <zel/logical/package/Part.h>
#include <zel/logical/package/signature/ISignature.h>

#include <set>

namespace zel::test {
namespace {

using namespace core::crypto;

/// A design signed once over the whole package and once over its component, saved once per process: the digests and
/// times that the signatures cover are those of this file.
struct SignedFile {
    SignedFile()
    {
        const Design design;
        addResource(*design.pComponent, u"r", "signed");
        const Signer whole(eRSA);
        const Signer part(eDSA);
        IDesignSecurityService& security = design.security();
        security.sign(security.createPackagePolicy(design.pPackage.get()), whole.spKey, whole.spCertificate, {});
        zPackageEntry = _newestSignature(design);
        security.sign(security.createComponentPolicy(design.pComponent.get()), part.spKey, part.spCertificate, {});
        zComponentEntry = _newestSignature(design);
        client::saveDesign(*design.pPackage, directory / "signed.zel");
        entries = readZip(directory / "signed.zel");
    }

    /// The entry name of the signature that was added last.
    std::string _newestSignature(const Design& design)
    {
        client::saveDesign(*design.pPackage, directory / "signed.zel");
        std::string zNewest;
        for (const auto& spSignature : each(design.root()->signatures()))
            if (std::string zName = spSignature->part()->name().utf8().substr(1); !names.contains(zName))
                zNewest = zName;
        names.insert(zNewest);
        return zNewest;
    }

    const ScratchDirectory directory;
    std::set<std::string> names;
    std::string zPackageEntry;
    std::string zComponentEntry;
    Entries entries;
};

const SignedFile& signedFile()
{
    static const SignedFile file;
    return file;
}

/// The file with the document in place of the package's signature.
std::unique_ptr<IDesignPackage> load(DesignPackageServiceBroker& broker, const ScratchDirectory& directory,
                                     std::string_view zSignature)
{
    Entries entries = signedFile().entries;
    entries[signedFile().zPackageEntry] = zSignature;
    writeZip(directory / "input.zel", entries);
    std::unique_ptr<IDesignPackage> pPackage;
    attempt([&] { pPackage = client::loadDesign(broker, directory / "input.zel"); });
    return pPackage;
}

/// A seed that the reader refused before it reached the signature code would make every run a test that cannot fail.
void requireValid(std::string_view zSignature)
{
    const ScratchDirectory directory;
    const auto pBroker = client::createDesignBroker();
    const auto pPackage = load(*pBroker, directory, zSignature);
    int nValid = 0;
    for (const auto& pSignature : eachOwned(pPackage ? pPackage->enumerateSignatures() : nullptr))
        nValid +=
            pSignature->validate() == SignatureValidation{SignatureValidation::eValid, SignatureValidation::eCovered};
    require(nValid == 2, "a seed validates");
}

} // namespace

Seeds seeds()
{
    const SignedFile& file = signedFile();
    Seeds seeds{{"package", file.entries.at(file.zPackageEntry)}, {"component", file.entries.at(file.zComponentEntry)}};
    for (const auto& [zName, zSeed] : seeds)
        requireValid(zSeed);
    return seeds;
}

void fuzz(std::string_view zInput)
{
    const ScratchDirectory directory;
    static const auto pBroker = client::createDesignBroker();
    const auto pPackage = load(*pBroker, directory, zInput);
    if (!pPackage)
        return;

    // Nothing here may throw: what cannot be checked counts as failed.
    for (const auto& pSignature : eachOwned(pPackage->enumerateSignatures())) {
        pSignature->validate();
        if (const auto* pPolicy = dynamic_cast<IDesignComponentSigningPolicy*>(pSignature->policy()))
            own(pPolicy->component()).reset();
        if (const auto spCertificate = pSignature->certificate())
            spCertificate->pem();
        pSignature->remove();
    }
}

} // namespace zel::test
