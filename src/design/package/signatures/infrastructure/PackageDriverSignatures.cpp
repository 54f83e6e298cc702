// The members of PackageDriver that keep the signature nodes.

#include "design/package/infrastructure/BoundaryEnumeration.h"
#include "design/package/signatures/infrastructure/BoundarySignature.h"
#include "design/package/signatures/infrastructure/Policy.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/DesignSecurityService.h>
#include <zel/design/services/ServiceLookup.h>
#include <zel/logical/package/Root.h>

#include <unordered_set>

namespace zel::infrastructure {

using descriptor::kPendingSignature;
using descriptor::kRequestedSignature;
using descriptor::kStoredSignature;

namespace {

/// Whether what the signature's policy signs is still in the package.
bool hasItsSubject(const Signature& signature, const PackageDriver& driver)
{
    const Policy* pPolicy = signature.coverage();
    return pPolicy && pPolicy->hasSubject() && &pPolicy->driver() == &driver;
}

} // namespace

IDesignSignatureEnumeration* PackageDriver::enumerateSignatures()
{
    _signaturesLoad.run([this] { _loadSignatures(); });
    const NodeList stored = outNodes(*_spRootNode, kStoredSignature);

    std::unordered_set<const Part*> storedParts;
    for (const auto& spNode : stored)
        storedParts.insert(spNode->as<Signature>()->part().get());

    // A request that a save has written is listed as the stored signature it has become.
    NodeList nodes = outNodes(*_spRootNode, kRequestedSignature);
    std::erase_if(nodes, [&](const auto& spNode) {
        return storedParts.contains(spNode->template as<Signature>()->part().get());
    });
    std::ranges::copy(outNodes(*_spRootNode, kPendingSignature), std::back_inserter(nodes));
    std::ranges::copy(stored, std::back_inserter(nodes));
    return enumerateBoundaries<BoundarySignature>(_package, std::move(nodes));
}

void PackageDriver::removeSignature(Signature& signature)
{
    // One document can stand behind two nodes: the request that wrote it, and what was read back.
    const SharedPtr<Part> spPart = signature.part();
    NodeList nodes;
    for (const RelationshipDescriptor* pKind : {&kPendingSignature, &kRequestedSignature, &kStoredSignature}) {
        std::ranges::copy_if(outNodes(*_spRootNode, *pKind), std::back_inserter(nodes), [&](const auto& spNode) {
            const SharedPtr<Signature> spOther = spNode->template as<Signature>();
            return spOther.get() == &signature || (spPart && spOther->part() == spPart);
        });
    }

    for (const auto& spNode : nodes) {
        spNode->as<Signature>()->withdraw();
        spNode->erase();
    }
    signature.withdraw();
}

void PackageDriver::_loadSignatures()
{
    report::information(u"Loading signatures from package...");
    const SharedPtr<Root> spRoot = _requireRoot();
    ServiceHelper::securityService(_broker)._supplyProvider(*spRoot);

    // Nodes are added only when all were read, so that a failed load can start over.
    std::vector<SharedPtr<SignatureNode>> signatures;
    for (const auto& spStored : each(spRoot->signatures())) {
        signatures.push_back(makeShared<SignatureNode>(*this, spStored));
        signatures.back()->policy(CreateSigningPolicy(*spStored, *this));
    }
    for (const auto& spSignature : signatures)
        addNode(spSignature, *_spRootNode, kStoredSignature);
}

void PackageDriver::_prepareSignatures()
{
    // A signature that no save could write would fail every save.
    for (const RelationshipDescriptor* pKind : {&kRequestedSignature, &kPendingSignature}) {
        for (const auto& spNode : outNodes(*_spRootNode, *pKind)) {
            if (Signature& signature = *spNode->as<Signature>(); !hasItsSubject(signature, *this)) {
                report::warning(u"The signature of " + signature.coverage()->subjectName() +
                                u" is withdrawn, since that is no longer in the package.");
                removeSignature(signature);
            }
        }
    }

    for (const auto& spNode : outNodes(*_spRootNode, kRequestedSignature))
        ServiceHelper::securityService(_broker)._prepareSignature(*spNode->as<Signature>());

    for (const auto& spNode : outNodes(*_spRootNode, kPendingSignature)) {
        ServiceHelper::securityService(_broker)._prepareSignature(*spNode->as<Signature>());
        _spRootNode->connect(spNode, kRequestedSignature);
        _spRootNode->disconnect(spNode->token(), kPendingSignature, kPendingSignature);
    }
}

} // namespace zel::infrastructure
