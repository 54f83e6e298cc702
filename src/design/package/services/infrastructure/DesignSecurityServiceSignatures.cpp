// The members of DesignSecurityService that sign and validate.

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/NodeIndex.h"
#include "design/package/signatures/infrastructure/BoundarySignature.h"
#include "design/package/signatures/infrastructure/PackageSignatures.h"
#include "design/package/signatures/policies/2008/DesignComponentSigningPolicy.h"
#include "design/package/signatures/policies/2008/DesignPackageSigningPolicy.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/IDesignPackage.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/LogicalPackageService.h>

namespace zel {

using namespace core::crypto;
using namespace infrastructure;

namespace {

constexpr const char* kzPath = "src/design/package/services/infrastructure/DesignSecurityService";
constexpr Message kNoSignature{"pSignature != 0", "zel::DesignSecurityService::validateSignature", kzPath, 392};
constexpr Message kNoPackage{"pIPackage != 0", "zel::DesignSecurityService::createPackagePolicy", kzPath, 467};
constexpr Message kNoComponent{"pIComponent != 0", "zel::DesignSecurityService::createComponentPolicy", kzPath, 488};

// Builds a fresh request from the signature's own policy and compares it with what the logical
// signature holds, so the answer reflects the package as it stands now. The fresh request serves
// only this comparison, and own() frees it when the expression ends.
bool coversItsPolicy(const Signature& signature, PackageDriver& driver)
{
    const Policy* pPolicy = signature.coverage();
    // Without a policy, or with one that has no subject, there is nothing to compare against,
    // which counts as not covered.
    if (!pPolicy || !pPolicy->hasSubject())
        return false;
    try {
        const LogicalPackageService& logicalService = driver.broker().requestLogicalPackageService();
        return signature.logicalSignature()->matches(*own(logicalService.createSignatureRequest(*pPolicy, driver)),
                                                     true);
    } catch (const Exception&) {
        // What cannot be listed may hold anything. The exception has been reported.
        return false;
    }
}

} // namespace

// Files a signature as pending under the network root, carrying its certificate, key, time and
// policy. The policy must be set on the node because _prepareSignature reaches the driver through
// it.
void DesignSecurityService::sign(IDesignSigningPolicy* pPolicy, const SharedPtr<IPrivateKey>& spPrivateKey,
                                 const SharedPtr<IX509Certificate>& spX509Certificate, const core::W3CTime& signingTime)
{
    // The cast gives null both for a null pPolicy and for a policy of a foreign type, so the last
    // check below refuses both alike.
    const auto* pCoverage = dynamic_cast<Policy*>(pPolicy);
    if (!contract::precondition(spPrivateKey != nullptr, "spPrivateKey != 0") ||
        !contract::precondition(spX509Certificate != nullptr, "spX509Certificate != 0") ||
        !isGiven(pCoverage, "pPolicy != 0"))
        return;

    // Ownership is taken only after every check has passed; on an early return the policy still
    // belongs to the caller. From here on, a throw frees it.
    auto pOwnedPolicy = own(pPolicy);
    PackageDriver& driver = pCoverage->driver();
    const auto spSignature = makeShared<SignatureNode>(driver, spX509Certificate, spPrivateKey, signingTime);
    spSignature->policy(std::move(pOwnedPolicy));
    driver.nodes().add(spSignature, *driver.networkRoot(), descriptor::kPendingSignature);
}

IDesignSignatureEnumeration* DesignSecurityService::enumerateSignatures(IDesignPackage* pIPackage)
{
    return isGiven(pIPackage, "pIPackage != 0", "0") ? pIPackage->enumerateSignatures() : nullptr;
}

// Gives two independent verdicts. A signature that verifies but no longer matches its policy comes
// back with eSignature as eValid and eCoverage at its initial value.
SignatureValidation DesignSecurityService::validateSignature(IDesignSignature* pSignature)
{
    const Signature& element =
        requireBoundary<PreconditionException, BoundarySignature>(pSignature, kNoSignature).element();

    SignatureValidation validation;
    // Taken before the logical signature and the part are tested and held until the return, so
    // that a withdrawal under the same mutex cannot come between the tests and their use.
    const Mutex::ScopedLock lock(element.withdrawalMutex());
    if (!element.logicalSignature() || !element.part())
        return validation;
    if (element.logicalSignature()->validate())
        validation.eSignature = SignatureValidation::eValid;
    if (coversItsPolicy(element, *element.driver()))
        validation.eCoverage = SignatureValidation::eCovered;
    return validation;
}

// A signature whose element has no driver is left alone, as no package remains to remove it from.
void DesignSecurityService::removeSignature(IDesignSignature* pSignature)
{
    const auto* pBoundary = givenBoundary<BoundarySignature>(pSignature, "pSignature != 0");
    if (pBoundary && pBoundary->element().driver())
        pBoundary->element().driver()->signatures().remove(pBoundary->element());
}

// Returns a raw pointer that the caller owns until it passes the policy to sign, which takes it
// over.
IDesignPackageSigningPolicy* DesignSecurityService::createPackagePolicy(IDesignPackage* pIPackage, std::uint32_t nYear,
                                                                        const WideString& zVersion)
{
    if (!pIPackage)
        raise<InvalidParameterException>(kNoPackage);
    return new DesignPackageSigningPolicy(pIPackage, nYear, zVersion);
}

IDesignComponentSigningPolicy* DesignSecurityService::createComponentPolicy(IDesignComponent* pIComponent,
                                                                            std::uint32_t nYear,
                                                                            const WideString& zVersion)
{
    if (!pIComponent)
        raise<InvalidParameterException>(kNoComponent);
    return new DesignComponentSigningPolicy(pIComponent, nYear, zVersion);
}

// Expects a signature that already has its policy, since the coverage is dereferenced unchecked.
void DesignSecurityService::_prepareSignature(Signature& signature)
{
    PackageDriver& driver = signature.coverage()->driver();
    const LogicalPackageService& logicalService = driver.broker().requestLogicalPackageService();
    // Comes before any request is prepared or added. A provider already set on the root, such as
    // one from protectAsset, is kept.
    supplyProvider(*driver.logicalRoot());

    // An existing request is prepared again in place; only a signature without one gets a new
    // request, so a repeated call does not add a second.
    if (auto* pRequest = signature.signingRequest())
        logicalService.prepareSignatureRequest(*pRequest, *signature.coverage(), driver);
    else
        signature.signingRequest(*logicalService.addSignatureRequest(signature, driver));
}

} // namespace zel
