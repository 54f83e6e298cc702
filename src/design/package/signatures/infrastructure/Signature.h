#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/design/infrastructure/Nodes.h>
#include <zel/design/signatures/IDesignSigningPolicy.h>
#include <zel/logical/package/signature/ISignatureRequest.h>

#include <memory>

namespace zel::infrastructure {

class PackageDriver;
class Policy;

/// One signature of a design package: read from it, or asked for and holding what it takes to sign at every save.
class Signature {
public:
    using ISignature = logical::package::signature::ISignature;
    using ISignatureRequest = logical::package::signature::ISignatureRequest;

    Signature(PackageDriver& driver, SharedPtr<ISignature> spStored);
    Signature(PackageDriver& driver, SharedPtr<core::crypto::IX509Certificate> spCertificate,
              SharedPtr<core::crypto::IPrivateKey> spPrivateKey, core::W3CTime signingTime);
    virtual ~Signature() = default;

    core::crypto::teSignature signatureMethod() const;
    core::crypto::teDigest digestMethod() const;
    SharedPtr<core::crypto::IX509Certificate> certificate() const;

    /// Null when a stored signature describes none that fits.
    IDesignSigningPolicy* policy() const { return _pPolicy.get(); }
    void policy(std::unique_ptr<IDesignSigningPolicy> pPolicy) { _pPolicy = std::move(pPolicy); }

    /// The same policy from the library's side.
    Policy* coverage() const;

    /// Empty unless the signature was read from the package.
    const SharedPtr<ISignature>& logicalSignature() const { return _spStored; }

    /// Null until the first save is prepared. The logical root owns it.
    ISignatureRequest* signingRequest() const;

    /// Takes a newly queued request, and gives it the signer and the policy's description.
    void signingRequest(ISignatureRequest& request);

    /// The part that holds the document; empty while there is none.
    SharedPtr<logical::package::Part> part() const;

    /// Null once the package was unloaded or deleted. The signature's own node may go before that, at a save.
    PackageDriver* driver() const;

    /// Takes the document and the queued request, as far as there are any, out of the package.
    void withdraw();

    /// Held by a thread that checks the stored document, so that no other one withdraws it halfway through the check.
    Mutex& withdrawalMutex() const { return _withdrawalMutex; }

private:
    PackageDriver& _driver;
    WeakPtr<Node::Handle> _wpPackageNode;
    SharedPtr<ISignature> _spStored;
    SharedPtr<core::crypto::IX509Certificate> _spCertificate;
    SharedPtr<core::crypto::IPrivateKey> _spPrivateKey;
    core::W3CTime _signingTime;
    std::unique_ptr<IDesignSigningPolicy> _pPolicy;
    mutable Mutex _withdrawalMutex;
    /// Held while the request is looked at, so that a withdrawal on another thread cannot free it meanwhile.
    mutable Mutex _requestMutex ZEL_ACQUIRED_AFTER(_withdrawalMutex);
    ISignatureRequest* _pRequest ZEL_GUARDED_BY(_requestMutex) = nullptr;
};

/// A signature as the data of a node, which hangs off the package root node.
class SignatureNode final : public Signature, public Node::Data, public PooledObject {
public:
    using Signature::Signature;
};

} // namespace zel::infrastructure
