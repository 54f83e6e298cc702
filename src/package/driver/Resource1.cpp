#include "package/driver/Resource1.h"

#include "package/InteropContent.h"
#include "package/driver/LinkedResource.h"

#include <veltrix/package/framework/Properties.h>

namespace veltrix::platform::package::driver {

using namespace data::framework;
using data::IContainer;
using zel::IDesignResource;

Resource1::Resource1(data::IDriver& driver, SharedPtr<IContainer> spContainer, unsigned nVersion, bool bCreated)
    : Base(driver, std::move(spContainer), nVersion), _spContent(_findContent())
{
    if (bCreated)
        setCurrentTime(container(), u"created");
}

void Resource1::bind(const WideString& zFile, const WideString& zContentType, bool bInterop)
{
    setString(container(), u"file", zFile);
    setString(container(), u"type", zContentType);
    setBool(container(), u"interop content", bInterop);
    _spContent = _findContent();
}

WideString Resource1::file() const
{
    return getString(container(), u"file");
}

bool Resource1::reader(SharedPtr<IDataReader>& spReader, std::uint64_t nCacheLength)
{
    return streamOf(spReader, container()->dataStore().get(), file(), {},
                    [&](IDesignResource& resource) { return resource.createDataReader(nCacheLength); });
}

bool Resource1::readStream(SharedPtr<IDataReadStream>& spStream, std::uint64_t nCacheLength)
{
    return streamOf(spStream, container()->dataStore().get(), file(), {},
                    [&](IDesignResource& resource) { return resource.createDataReadStream(nCacheLength); });
}

bool Resource1::writer(SharedPtr<IDataWriter>& spWriter)
{
    return streamOf(spWriter, container()->dataStore().get(), file(), {},
                    [](IDesignResource& resource) { return resource.createDataWriter(); });
}

bool Resource1::stream(SharedPtr<IDataStream>& spStream)
{
    return streamOf(spStream, container()->dataStore().get(), file(), {},
                    [](IDesignResource& resource) { return resource.createDataStream(); });
}

SharedPtr<IContainer> Resource1::_findContent() const
{
    bool bInterop = false;
    // A stored document can name any part, but the asset's own parts hold no resource's content.
    if (!getValue(container(), u"interop content", bInterop) || !bInterop || file().isEmpty() || isOwnPart(file()))
        return _spContainer;

    const SharedPtr<data::IDataStore> spStore =
        DriverRegistry::instance().mapStoreBeside(container()->dataStore().get(), file(), _driver.schemaLocator());
    // Content that cannot be read keeps its bytes, and the children stay in the resource.
    return spStore ? interopContentOf(spStore) : _spContainer;
}

} // namespace veltrix::platform::package::driver
