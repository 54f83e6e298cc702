// The attachments of a driver and the events that they hear.

#include "design/package/infrastructure/DriverAttachments.h"

#include <algorithm>

namespace zel::infrastructure {

SharedPtr<DriverAttachment> DriverAttachments::find(std::type_index type) const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    const auto found = std::ranges::find(_attachments, type, &Attached::type);
    return found == _attachments.end() ? nullptr : found->spAttachment;
}

SharedPtr<DriverAttachment> DriverAttachments::attach(std::type_index type,
                                                      const SharedPtr<DriverAttachment>& spAttachment)
{
    const ReadWriteSpinLock::Writer lock(_lock);
    const auto found = std::ranges::find(_attachments, type, &Attached::type);
    if (found != _attachments.end())
        return found->spAttachment;
    _attachments.push_back({type, spAttachment});
    return spAttachment;
}

std::vector<DriverAttachments::Attached> DriverAttachments::_current() const
{
    const ReadWriteSpinLock::Reader lock(_lock);
    return _attachments;
}

void DriverAttachments::beforeMove(IDesignAsset& source)
{
    for (const Attached& attached : _current())
        attached.spAttachment->beforeMove(source);
}

void DriverAttachments::afterMove(IDesignAsset& source, IDesignAsset& copy)
{
    for (const Attached& attached : _current())
        attached.spAttachment->afterMove(source, copy);
}

void DriverAttachments::beforeDestroy(IDesignAsset& asset)
{
    for (const Attached& attached : _current())
        attached.spAttachment->beforeDestroy(asset);
}

void DriverAttachments::beforeSave(Asset& asset)
{
    for (const Attached& attached : _current())
        attached.spAttachment->beforeSave(asset);
}

void DriverAttachments::close()
{
    _bClosing = true;
    for (const Attached& attached : _current()) {
        try {
            attached.spAttachment->beforeClose();
        } catch (...) {
            report::currentException();
        }
    }

    std::vector<Attached> dropped;
    {
        const ReadWriteSpinLock::Writer lock(_lock);
        dropped.swap(_attachments);
    }
    dropped.clear();
}

} // namespace zel::infrastructure
