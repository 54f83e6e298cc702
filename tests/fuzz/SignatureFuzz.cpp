// A signature document of a design, read, validated against the parts and the policy that it names, and removed.

#include "fuzz/support/Design.h"
#include "fuzz/support/Target.h"
#include "support/Signer.h"

#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/signature/ISignature.h>

namespace zel::test {
namespace {

using namespace core::crypto;

/// The same parts every time, so that the digests of the seeds are right.
struct SignedDesign : Design {
    SignedDesign() { addResource(*pComponent, u"r", "signed"); }
};

std::string signatureOf(const SignedDesign& design, IDesignSigningPolicy* pPolicy, teSignature eKind)
{
    const ScratchDirectory directory;
    const Signer signer(eKind);
    design.security().sign(pPolicy, signer.spKey, signer.spCertificate, {});
    client::saveDesign(*design.pPackage, directory / "signed.zel");
    return readPart(own(design.root()->signatures())->first()->part());
}

} // namespace

Seeds seeds()
{
    const SignedDesign whole;
    const SignedDesign part;
    return {{"package", signatureOf(whole, whole.security().createPackagePolicy(whole.pPackage.get()), eRSA)},
            {"component", signatureOf(part, part.security().createComponentPolicy(part.pComponent.get()), eDSA)}};
}

void fuzz(std::string_view zInput)
{
    const SignedDesign design;
    const SharedPtr<Root> spRoot = design.root();
    spRoot->findDSOriginPart(true)->addRelationship(addPart(*spRoot, u"/signature.xml", zInput), uri::kzSignature);

    // Nothing here may throw: what cannot be checked counts as failed.
    for (const auto& pSignature : eachOwned(design.pPackage->enumerateSignatures())) {
        pSignature->validate();
        if (const auto* pPolicy = dynamic_cast<IDesignComponentSigningPolicy*>(pSignature->policy()))
            own(pPolicy->component()).reset();
        if (const auto spCertificate = pSignature->certificate())
            spCertificate->pem();
        pSignature->remove();
    }
}

} // namespace zel::test
