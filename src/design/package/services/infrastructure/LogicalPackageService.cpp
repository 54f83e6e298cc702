#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Root.h>

namespace zel {
namespace {

using namespace logical::datasource;
using namespace logical::package;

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

SharedPtr<Root> LogicalPackageService::root(infrastructure::PackageDriver& driver) const
{
    if (!driver.logicalRoot())
        driver.logicalRoot(createRoot());
    return driver.logicalRoot();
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

} // namespace zel
