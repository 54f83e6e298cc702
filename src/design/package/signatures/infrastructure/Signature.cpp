/*
 * Holds one signature in either of two states: stored, where methods and certificate come from the
 * logical signature, or requested, where they come from the certificate given at construction. A
 * requested signature must have its policy before a request is attached, since attaching copies
 * the policy's description into the request. One mutex guards the request pointer, and a second,
 * taken before it, keeps a withdrawal apart from a check of the stored document.
 */
#include "design/package/signatures/infrastructure/Signature.h"

#include "design/package/signatures/infrastructure/Policy.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/package/Root.h>

#include <utility>

namespace zel::infrastructure {

using namespace core::crypto;
using logical::package::Part;

Signature::Signature(PackageDriver& driver, SharedPtr<ISignature> spStored)
    : _driver(driver), _wpPackageNode(driver.networkRoot()), _spStored(std::move(spStored))
{}

Signature::Signature(PackageDriver& driver, SharedPtr<IX509Certificate> spCertificate,
                     SharedPtr<IPrivateKey> spPrivateKey, core::W3CTime signingTime)
    : _driver(driver),
      _wpPackageNode(driver.networkRoot()),
      _spCertificate(std::move(spCertificate)),
      _spPrivateKey(std::move(spPrivateKey)),
      _signingTime(std::move(signingTime))
{}

teSignature Signature::signatureMethod() const
{
    return _spStored ? _spStored->signatureMethod() : _spCertificate->signatureMethod();
}

teDigest Signature::digestMethod() const
{
    return _spStored ? _spStored->digestMethod() : _spCertificate->digestMethod();
}

SharedPtr<IX509Certificate> Signature::certificate() const
{
    return _spStored ? _spStored->certificate() : _spCertificate;
}

Policy* Signature::coverage() const
{
    // A cast across the two bases of `PolicyOf`, which needs the run-time type. Without a policy
    // it gives null.
    return dynamic_cast<Policy*>(_pPolicy.get());
}

Signature::ISignatureRequest* Signature::signingRequest() const
{
    const Mutex::ScopedLock lock(_requestMutex);
    return _pRequest;
}

void Signature::signingRequest(ISignatureRequest& request)
{
    {
        const Mutex::ScopedLock lock(_requestMutex);
        _pRequest = &request;
    }
    request.setDigestMethod(digestMethod());
    request.setSignatureMethod(signatureMethod());
    // Needs the signer's certificate, so only a signature made from a certificate and key may take
    // a request.
    request.setKeyValue(_spCertificate->publicKey());
    request.setPrivateKey(_spPrivateKey);
    request.setSigningTime(_signingTime);
    request.setCertificate(_spCertificate);
    request.setPolicyYear(_pPolicy->year());
    request.setPolicyVersion(_pPolicy->version());
    request.setPolicyType(_pPolicy->type());
    // A target recorded here makes `CreateSigningPolicy` read the signature back as a component
    // policy.
    for (const SharedPtr<Part>& spTarget : each(coverage()->targets()))
        request.addPolicyTarget(spTarget);
}

SharedPtr<Part> Signature::part() const
{
    // The lambda confines the lock to the lookup. The shared pointer then keeps the part alive
    // while `isRemoved` is asked.
    const SharedPtr<Part> spPart = [&]() -> SharedPtr<Part> {
        const Mutex::ScopedLock lock(_requestMutex);
        const ISignature* pLogical = _spStored ? _spStored.get() : _pRequest;
        return pLogical && driver() ? pLogical->part() : nullptr;
    }();
    return spPart && !spPart->isRemoved() ? spPart : nullptr;
}

PackageDriver* Signature::driver() const
{
    // `_driver` is a plain reference that cannot tell whether the package still exists, so the
    // node handle is asked first.
    const SharedPtr<Node::Handle> spPackageNode = _wpPackageNode.lock();
    return spPackageNode && spPackageNode->isAlive() ? &_driver : nullptr;
}

void Signature::withdraw()
{
    const Mutex::ScopedLock lock(_withdrawalMutex);
    if (_spStored)
        _spStored->remove();
    const Mutex::ScopedLock requestLock(_requestMutex);
    // Clearing the pointer first makes a second withdrawal skip this block. The root owns the
    // request and may free it, so `remove` has to come before it is handed back.
    if (ISignatureRequest* pRequest = std::exchange(_pRequest, nullptr)) {
        pRequest->remove();
        _driver.logicalRoot()->removeSignatureRequest(pRequest);
    }
    _spPrivateKey.reset();
}

} // namespace zel::infrastructure
