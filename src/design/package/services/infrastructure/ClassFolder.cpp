#include "design/package/services/infrastructure/ClassFolder.h"

#include <zel/design/services/DesignPackageServiceBroker.h>
#include <zel/design/services/LogicalPackageService.h>
#include <zel/logical/package/Root.h>

namespace zel::infrastructure {
namespace {

/// Finding or making a class folder and removing it when empty take turns in one package.
struct ClassFolders : DriverAttachment {
    Mutex mutex;
};

} // namespace

ClassFolder::ClassFolder(PackageDriver& driver, WideString zClass)
    : _spRoot(driver.broker().requestLogicalPackageService().root(driver)),
      _zClass(std::move(zClass)),
      _lock(driver.attachment<ClassFolders>()->mutex)
{}

SharedPtr<logical::package::Folder> ClassFolder::findOrCreate()
{
    return _spRoot->nameInUse(_zClass) ? _spRoot->folder(_zClass) : _spRoot->findOrCreateFolder(_zClass);
}

void ClassFolder::removeIfEmpty()
{
    if (const auto spFolder = _spRoot->folder(_zClass))
        spFolder->removeIfEmpty();
}

} // namespace zel::infrastructure
