#pragma once

#include <zel/design/Interfaces.h>
#include <zel/design/infrastructure/LoadOnce.h>

namespace zel::infrastructure {

class PackageDriver;
class Signature;

/// The signature nodes of a package: those that the security service requested, and those read from the package at
/// the first enumeration. Safe on any thread.
class PackageSignatures {
public:
    explicit PackageSignatures(PackageDriver& driver) : _driver(driver) {}
    PackageSignatures(const PackageSignatures&) = delete;
    PackageSignatures& operator=(const PackageSignatures&) = delete;

    IDesignSignatureEnumeration* enumerate();

    /// Takes a signature out of the package: its node, its document and its queued request.
    void remove(Signature& signature);

    /// Withdraws a request whose subject is gone, and prepares the others for the save.
    void prepare();

    /// The stored signatures are read anew at the next enumeration.
    void reread();

private:
    void _load();

    PackageDriver& _driver;
    LoadOnce _stored;
};

} // namespace zel::infrastructure
