/*
 * Tells remote package locations from local ones by their prefix, and opens the cache container
 * that belongs to a locator's location and fingerprint.
 */
#include <veltrix/package/services/infrastructure/CachingService.h>

#include <algorithm>
#include <memory>

namespace veltrix::platform::package::services {

bool ICachingService::IsPackageRemote(SharedPtr<ILocator> spLocator)
{
    constexpr std::u16string_view kRemotePrefixes[] = {u"http://", u"https://", u"ftp://", u"ftps://", u"\\\\", u"//"};
    // Without a locator the location is empty, matches no prefix and counts as local.
    const WideString zLocation = spLocator ? spLocator->location() : WideString();
    return std::ranges::any_of(kRemotePrefixes, [&](auto zPrefix) { return zLocation.startsWith(zPrefix); });
}

CacheContainer* infrastructure::CachingService::createCacheContainer(SharedPtr<ILocator> spLocator)
{
    if (!spLocator)
        return nullptr;

    const WideString zFingerprint = spLocator->fingerprint();
    auto pContainer = std::make_unique<CacheContainer>(spLocator->location(), _zCachePath);
    const CacheContainer::teEntry eEntry = pContainer->createContainerEntry(zFingerprint);
    // An entry that already exists is usable only once its fingerprint has been updated.
    const bool bUsable = eEntry == CacheContainer::eUsable ||
                         (eEntry == CacheContainer::eExists && pContainer->updateFingerprint(zFingerprint));
    // The caller takes ownership; on failure the unique_ptr deletes the container.
    return bUsable ? pContainer.release() : nullptr;
}

} // namespace veltrix::platform::package::services
