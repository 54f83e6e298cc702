#include <zel/design/infrastructure/Folder.h>

namespace zel::infrastructure {

using core::thread::ReadWriteSpinLock;

Folder::Folder(WideString zName) : _zName(std::move(zName)) {}

Folder::~Folder() = default;

void Folder::setLogicalFolder(SharedPtr<logical::package::Folder> spFolder)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    _spLogicalFolder.swap(spFolder);
}

SharedPtr<logical::package::Folder> Folder::logicalFolder() const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    return _spLogicalFolder;
}

} // namespace zel::infrastructure
