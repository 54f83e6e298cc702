#pragma once

#include <veltrix/core/thread/Task.h>
#include <veltrix/package/services/ILoadingService.h>

namespace veltrix::platform::package::services::infrastructure {

/// Opens one resource and gives it to a client in the form that the client asks for.
class ResourceFetcher final : public core::thread::Task {
public:
    ResourceFetcher(SharedPtr<IDataAsset> spAsset, WideString zTag, WeakPtr<IResourceFetchClient> wpClient)
        : _spAsset(std::move(spAsset)), _zTag(std::move(zTag)), _wpClient(std::move(wpClient))
    {}

    void execute() override;

private:
    SharedPtr<IDataAsset> _spAsset;
    WideString _zTag;
    WeakPtr<IResourceFetchClient> _wpClient;
};

} // namespace veltrix::platform::package::services::infrastructure
