#include "design/package/signatures/infrastructure/Policy.h"
#include "design/package/signatures/infrastructure/Signature.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Root.h>

namespace zel {
namespace {

using namespace logical::datasource;
using namespace logical::package;
using infrastructure::PackageDriver;
using infrastructure::Policy;

SharedPtr<Part> withDataSource(SharedPtr<Part> spPart, DataSourceSet& set, std::int64_t nSizeHint)
{
    if (spPart)
        set.createDataSource(spPart, true, nSizeHint);
    return spPart;
}

} // namespace

LogicalPackageService::LogicalPackageService()
    : _pMemorySet(std::make_unique<MemBufDataSourceSet>()), _pTempFileSet(std::make_unique<TempFileDataSourceSet>())
{}

LogicalPackageService::~LogicalPackageService() = default;

SharedPtr<Root> LogicalPackageService::root(PackageDriver& driver) const
{
    if (!driver.logicalRoot())
        driver.logicalRoot(createRoot());
    const SharedPtr<Root> spRoot = driver.logicalRoot();
    // Signature documents are parsed without a trace unless a caller sets one after this.
    spRoot->_setHostWord(nullptr);
    return spRoot;
}

SharedPtr<Part> LogicalPackageService::createMemoryPart(const WideString& zName, const WideString& zContentType,
                                                        const SharedPtr<Folder>& spFolder, std::int64_t nSizeHint)
{
    return withDataSource(spFolder->createPart(zName, zContentType), *_pMemorySet, nSizeHint);
}

SharedPtr<Part> LogicalPackageService::createTempFilePart(const WideString& zName, const WideString& zContentType,
                                                          const SharedPtr<Folder>& spFolder, std::int64_t nSizeHint)
{
    return withDataSource(spFolder->createPart(zName, zContentType), *_pTempFileSet, nSizeHint);
}

SharedPtr<Part> LogicalPackageService::createThumbnailPart(const WideString& zName, const WideString& zContentType,
                                                           const SharedPtr<Folder>& spFolder)
{
    return withDataSource(logical::package::createThumbnailPart(spFolder, zName, zContentType), *_pTempFileSet, -1);
}

void LogicalPackageService::fillSignatureRequest(ISignatureRequest& request, const Policy& policy,
                                                 const SharedPtr<Root>& spRoot) const
{
    if (policy.includePackageEntities()) {
        request.addCoreProperties(spRoot);
        if (const SharedPtr<Part> spThumbnail = spRoot->thumbnail())
            request.addEntity(spThumbnail);
    }

    const bool bRelationships = policy.includeRelationships();
    for (const SharedPtr<Part>& spPart : each(policy.parts())) {
        request.addEntity(spPart);
        if (bRelationships)
            request.addPartRelationships(spPart);
    }
}

void LogicalPackageService::prepareSignatureRequest(ISignatureRequest& request, const Policy& policy,
                                                    PackageDriver& driver) const
{
    request.clearEntities();
    fillSignatureRequest(request, policy, root(driver));
}

signature::ISignatureRequest* LogicalPackageService::createSignatureRequest(const Policy& policy,
                                                                            PackageDriver& driver) const
{
    auto pRequest = own(root(driver)->createSignatureRequest());
    fillSignatureRequest(*pRequest, policy, root(driver));
    return pRequest.release();
}

signature::ISignatureRequest* LogicalPackageService::addSignatureRequest(const infrastructure::Signature& signature,
                                                                         PackageDriver& driver) const
{
    ISignatureRequest* pRequest = createSignatureRequest(*signature.coverage(), driver);
    root(driver)->addSignatureRequest(pRequest);
    return pRequest;
}

} // namespace zel
