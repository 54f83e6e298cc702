#pragma once

#include <veltrix/core/thread/SpinLock.h>
#include <zel/design/infrastructure/Nodes.h>
#include <zel/logical/package/Forward.h>

namespace zel::infrastructure {

/// A folder of a design, standing over the logical folder that holds the parts of its contents. Safe on any thread.
class ZEL_API Folder {
public:
    virtual ~Folder();

    virtual WideString name() const { return _zName; }

    virtual void setLogicalFolder(SharedPtr<logical::package::Folder> spFolder);
    /// Empty until set, and after the folder was destroyed.
    virtual SharedPtr<logical::package::Folder> logicalFolder() const;

protected:
    explicit Folder(WideString zName);

private:
    const WideString _zName;
    mutable core::thread::ReadWriteSpinLock _lock;
    SharedPtr<logical::package::Folder> _spLogicalFolder ZEL_GUARDED_BY(_lock);
};

/// A plain folder as the data of a node.
class ZEL_API FolderNode final : public Folder, public Node::Data, public PooledObject {
public:
    explicit FolderNode(WideString zName) : Folder(std::move(zName)) {}
};

} // namespace zel::infrastructure
