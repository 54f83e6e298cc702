#pragma once

#include <veltrix/core/thread/SpinLock.h>
#include <zel/design/infrastructure/DriverAttachment.h>

#include <atomic>
#include <typeindex>
#include <vector>

namespace zel::infrastructure {

/// The attachments of one driver, one of each type, and the events that the services pass on to them. Safe on any
/// thread.
class DriverAttachments {
public:
    DriverAttachments() = default;
    DriverAttachments(const DriverAttachments&) = delete;
    DriverAttachments& operator=(const DriverAttachments&) = delete;

    /// Empty when there is none of that type yet.
    SharedPtr<DriverAttachment> find(std::type_index type) const;
    /// The one of that type: the one given, unless another came first.
    SharedPtr<DriverAttachment> attach(std::type_index type, const SharedPtr<DriverAttachment>& spAttachment);

    void beforeMove(IDesignAsset& source);
    void afterMove(IDesignAsset& source, IDesignAsset& copy);
    void beforeDestroy(IDesignAsset& asset);
    void beforeSave(Asset& asset);

    /// Tells and drops them all.
    void close();
    /// From the start of `close` on, before any attachment is told.
    bool isClosing() const { return _bClosing; }

private:
    using ReadWriteSpinLock = core::thread::ReadWriteSpinLock;

    struct Attached {
        std::type_index type;
        SharedPtr<DriverAttachment> spAttachment;
    };

    std::vector<Attached> _current() const;

    mutable ReadWriteSpinLock _lock;
    std::vector<Attached> _attachments ZEL_GUARDED_BY(_lock);
    std::atomic<bool> _bClosing = false;
};

} // namespace zel::infrastructure
