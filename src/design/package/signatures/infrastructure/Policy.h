#pragma once

#include <zel/design/signatures/IDesignSigningPolicy.h>
#include <zel/logical/package/Part.h>

#include <memory>

namespace zel::logical::package::signature {
class ISignature;
} // namespace zel::logical::package::signature

namespace zel::infrastructure {

class PackageDriver;

/// The library's side of a signing policy: which logical parts it asks to sign. The caller deletes the enumerations.
class Policy {
public:
    virtual ~Policy() = default;

    /// Throws `IllegalStateException` unless `hasSubject`.
    virtual IDesignPackage* designpackage() const = 0;

    /// Loads whatever it must to list every part.
    virtual logical::package::PartEnumeration* parts() const = 0;

    /// The parts that name the policy's subject in the document; null for the whole package.
    virtual logical::package::PartEnumeration* targets() const = 0;

    virtual bool includeRelationships() const { return true; }

    /// Whether the core properties and the package thumbnail are signed too.
    virtual bool includePackageEntities() const = 0;

    /// False when the package or component is missing, or was destroyed or moved.
    virtual bool hasSubject() const = 0;

    /// What the policy signs, for a report, such as "the component /K/c"; kept from when the policy was made.
    virtual WideString subjectName() const = 0;

    /// That of `designpackage`.
    PackageDriver& driver() const;
};

/// A policy behind one of the public interfaces, whose constant gives its type.
template <class Interface>
class PolicyOf : public Interface, public Policy {
public:
    std::uint32_t year() const override { return _nYear; }
    WideString version() const override { return _zVersion; }
    WideString type() const override { return Interface::kzPolicyType; }

protected:
    PolicyOf(std::uint32_t nYear, WideString zVersion) : _nYear(nYear), _zVersion(std::move(zVersion)) {}

private:
    std::uint32_t _nYear;
    WideString _zVersion;
};

/// The policy that a stored signature describes. Empty, with an error report, when the description does not fit.
std::unique_ptr<IDesignSigningPolicy> CreateSigningPolicy(const logical::package::signature::ISignature& signature,
                                                          PackageDriver& driver);

} // namespace zel::infrastructure
