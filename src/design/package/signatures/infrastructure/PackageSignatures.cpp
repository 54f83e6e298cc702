// The signature nodes of a package.

#include "design/package/signatures/infrastructure/PackageSignatures.h"

#include "design/package/infrastructure/BoundaryEnumeration.h"
#include "design/package/infrastructure/NodeIndex.h"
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
using logical::package::Part;
using logical::package::Root;

namespace {

/// Whether what the signature's policy signs is still in the package.
bool hasItsSubject(const Signature& signature, const PackageDriver& driver)
{
    const Policy* pPolicy = signature.coverage();
    return pPolicy && pPolicy->hasSubject() && &pPolicy->driver() == &driver;
}

} // namespace

IDesignSignatureEnumeration* PackageSignatures::enumerate()
{
    _stored.run([this] { _load(); });
    const NodeList stored = outNodes(*_driver.networkRoot(), kStoredSignature);

    std::unordered_set<const Part*> storedParts;
    for (const auto& spNode : stored)
        storedParts.insert(spNode->as<Signature>()->part().get());

    // A request that a save has written is listed as the stored signature it has become.
    NodeList nodes = outNodes(*_driver.networkRoot(), kRequestedSignature);
    std::erase_if(nodes, [&](const auto& spNode) {
        return storedParts.contains(spNode->template as<Signature>()->part().get());
    });
    std::ranges::copy(outNodes(*_driver.networkRoot(), kPendingSignature), std::back_inserter(nodes));
    std::ranges::copy(stored, std::back_inserter(nodes));
    return enumerateBoundaries<BoundarySignature>(_driver.package(), std::move(nodes));
}

void PackageSignatures::remove(Signature& signature)
{
    // One document can stand behind two nodes: the request that wrote it, and what was read back.
    const SharedPtr<Part> spPart = signature.part();
    NodeList nodes;
    for (const RelationshipDescriptor* pKind : {&kPendingSignature, &kRequestedSignature, &kStoredSignature}) {
        std::ranges::copy_if(outNodes(*_driver.networkRoot(), *pKind), std::back_inserter(nodes),
                             [&](const auto& spNode) {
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

void PackageSignatures::_load()
{
    report::information(u"Loading signatures from package...");
    const SharedPtr<Root> spRoot = _driver.requireRoot();
    ServiceHelper::securityService(_driver.broker()).supplyProvider(*spRoot);

    // Nodes are added only when all were read, so that a failed load can start over.
    std::vector<SharedPtr<SignatureNode>> signatures;
    for (const auto& spStored : each(spRoot->signatures())) {
        signatures.push_back(makeShared<SignatureNode>(_driver, spStored));
        signatures.back()->policy(CreateSigningPolicy(*spStored, _driver));
    }
    for (const auto& spSignature : signatures)
        _driver.nodes().add(spSignature, *_driver.networkRoot(), kStoredSignature);
}

void PackageSignatures::prepare()
{
    // A signature that no save could write would fail every save.
    for (const RelationshipDescriptor* pKind : {&kRequestedSignature, &kPendingSignature}) {
        for (const auto& spNode : outNodes(*_driver.networkRoot(), *pKind)) {
            if (Signature& signature = *spNode->as<Signature>(); !hasItsSubject(signature, _driver)) {
                report::warning(u"The signature of " + signature.coverage()->subjectName() +
                                u" is withdrawn, since that is no longer in the package.");
                remove(signature);
            }
        }
    }

    for (const auto& spNode : outNodes(*_driver.networkRoot(), kRequestedSignature))
        ServiceHelper::securityService(_driver.broker())._prepareSignature(*spNode->as<Signature>());

    for (const auto& spNode : outNodes(*_driver.networkRoot(), kPendingSignature)) {
        ServiceHelper::securityService(_driver.broker())._prepareSignature(*spNode->as<Signature>());
        _driver.networkRoot()->connect(spNode, kRequestedSignature);
        _driver.networkRoot()->disconnect(spNode->token(), kPendingSignature, kPendingSignature);
    }
}

void PackageSignatures::reread()
{
    for (const SharedPtr<Node::Handle>& spSignature : outNodes(*_driver.networkRoot(), kStoredSignature))
        spSignature->erase();
    _stored.setLoaded(false);
}

} // namespace zel::infrastructure
