#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/design/infrastructure/PackageDriver.h>

namespace zel::infrastructure {

/// The top-level folder that holds the components of one class, and that lasts only as long as it holds something.
/// While this object lives, no other thread makes or removes the folder of any class of the package.
class ClassFolder {
public:
    ClassFolder(PackageDriver& driver, WideString zClass);

    /// Empty when a part has the name, or a folder whose name differs only by case.
    SharedPtr<logical::package::Folder> findOrCreate();

    /// Frees the name once the last component is gone.
    void removeIfEmpty();

private:
    const SharedPtr<logical::package::Root> _spRoot;
    const WideString _zClass;
    const Mutex::ScopedLock _lock;
};

} // namespace zel::infrastructure
