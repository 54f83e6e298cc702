#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/core/time/W3CTime.h>
#include <veltrix/package/framework/Properties.h>

namespace veltrix::platform::data::framework {
namespace {

SharedPtr<IPrimitive> findText(PropertyOwner owner, const WideString& zName)
{
    SharedPtr<IPrimitive> spPrimitive = findPrimitive(owner, zName);
    return spPrimitive && isText(spPrimitive->valueType()) ? spPrimitive : SharedPtr<IPrimitive>();
}

SharedPtr<IPrimitive> findValue(PropertyOwner owner, const WideString& zName, std::size_t nSize)
{
    SharedPtr<IPrimitive> spPrimitive = findPrimitive(owner, zName);
    const bool bFits = spPrimitive && !isText(spPrimitive->valueType()) && spPrimitive->elementSize() == nSize;
    return bFits ? spPrimitive : SharedPtr<IPrimitive>();
}

} // namespace

SharedPtr<IPrimitive> findPrimitive(PropertyOwner owner, const WideString& zName)
{
    return owner.get() != nullptr ? IPrimitive::to(owner.get()->property(zName)) : SharedPtr<IPrimitive>();
}

WideString getString(PropertyOwner owner, const WideString& zName)
{
    const SharedPtr<IPrimitive> spPrimitive = findText(owner, zName);
    if (!spPrimitive)
        return u"";

    const auto guard = spPrimitive->dataStore()->guard();
    std::u16string zText(spPrimitive->count(), u'\0');
    spPrimitive->read(zText.data(), 0, zText.size());
    return zText.c_str();
}

bool setString(PropertyOwner owner, const WideString& zName, const WideString& zText)
{
    const SharedPtr<IPrimitive> spPrimitive = findText(owner, zName);
    if (!spPrimitive || zText.isNull())
        return false;

    const auto guard = spPrimitive->dataStore()->guard();
    const std::size_t nCount = zText.view().size() + 1;
    return spPrimitive->resize(nCount) && spPrimitive->write(zText.c_str(), 0, nCount);
}

bool getValue(PropertyOwner owner, const WideString& zName, void* pValue, std::size_t nSize)
{
    const SharedPtr<IPrimitive> spPrimitive = findValue(owner, zName, nSize);
    return spPrimitive && spPrimitive->read(pValue, 0, 1);
}

bool getValue(PropertyOwner owner, const WideString& zName, bool& bValue)
{
    std::uint8_t nByte = 0;
    if (!getValue(owner, zName, nByte))
        return false;
    bValue = nByte != 0;
    return true;
}

bool setValue(PropertyOwner owner, const WideString& zName, const void* pValue, std::size_t nSize)
{
    const SharedPtr<IPrimitive> spPrimitive = findValue(owner, zName, nSize);
    return spPrimitive && spPrimitive->write(pValue, 0, 1);
}

bool setCurrentTime(PropertyOwner owner, const WideString& zName)
{
    return setString(owner, zName, core::W3CTime(core::Time::CurrentTime()).getW3CTime());
}

void markUpdated(PropertyOwner owner, const WideString& zTimeName)
{
    std::uint32_t nUpdates = 0;
    getValue(owner, u"updates", nUpdates);
    if (setCurrentTime(owner, zTimeName))
        setUInt32(owner, u"updates", nUpdates + 1);
}

void describe(IContainer& container, const WideString& zDescription)
{
    if (!zDescription.isEmpty())
        container.text(u"en-us", zDescription);
}

} // namespace veltrix::platform::data::framework
