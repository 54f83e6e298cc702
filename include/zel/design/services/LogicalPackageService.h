#pragma once

#include <zel/design/services/ServiceTypes.h>

#include <cstdint>
#include <memory>

namespace zel {

namespace logical::package {
class Folder;
class Part;
class Root;

namespace signature {
class ISignatureRequest;
} // namespace signature
} // namespace logical::package

namespace infrastructure {
class Policy;
class Signature;
} // namespace infrastructure

namespace logical::datasource {
class DataSourceSet;
} // namespace logical::datasource

/// The design layer's way to the logical package. A client derives from it to supply roots over its storage back end.
/// The bytes of new parts live in this service's data-source sets, so it must outlive the packages. Safe on any thread.
class ZEL_API LogicalPackageService {
public:
    virtual ~LogicalPackageService();

    /// A new root that is not open yet. Never empty.
    virtual SharedPtr<logical::package::Root> createRoot() const = 0;

    /// The driver's root, which is created when the driver has none.
    SharedPtr<logical::package::Root> root(infrastructure::PackageDriver& driver) const;

    /// @name New parts, ready to be written
    /// Each is empty when the folder refuses the name.
    /// @{
    SharedPtr<logical::package::Part> createMemoryPart(const WideString& zName, const WideString& zContentType,
                                                       const SharedPtr<logical::package::Folder>& spFolder,
                                                       std::int64_t nSizeHint = -1);
    SharedPtr<logical::package::Part> createTempFilePart(const WideString& zName, const WideString& zContentType,
                                                         const SharedPtr<logical::package::Folder>& spFolder,
                                                         std::int64_t nSizeHint = -1);

    /// In the "thumbnails" folder of the package to which the given folder belongs.
    SharedPtr<logical::package::Part> createThumbnailPart(const WideString& zName, const WideString& zContentType,
                                                          const SharedPtr<logical::package::Folder>& spFolder);
    /// @}

    /// @name Signing requests that list what a policy covers now
    /// @{
    using ISignatureRequest = logical::package::signature::ISignatureRequest;

    void fillSignatureRequest(ISignatureRequest& request, const infrastructure::Policy& policy,
                              const SharedPtr<logical::package::Root>& spRoot) const;

    /// Replaces the entities that the request has.
    void prepareSignatureRequest(ISignatureRequest& request, const infrastructure::Policy& policy,
                                 infrastructure::PackageDriver& driver) const;

    /// A new request, the caller's to delete.
    ZEL_NODISCARD ISignatureRequest* createSignatureRequest(const infrastructure::Policy& policy,
                                                            infrastructure::PackageDriver& driver) const;

    /// A new request for the signature's policy, queued on the root, which owns it.
    ZEL_NODISCARD ISignatureRequest* addSignatureRequest(const infrastructure::Signature& signature,
                                                         infrastructure::PackageDriver& driver) const;
    /// @}

protected:
    LogicalPackageService();

private:
    std::unique_ptr<logical::datasource::DataSourceSet> _pMemorySet;
    std::unique_ptr<logical::datasource::DataSourceSet> _pTempFileSet;
};

} // namespace zel
