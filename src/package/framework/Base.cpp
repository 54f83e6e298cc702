#include <veltrix/package/framework/Base.h>
#include <veltrix/package/framework/Filter.h>

namespace veltrix::platform::data::framework {

bool openChild(SharedPtr<IType>& spObject, IDriver& driver, IContainer* pParent, std::uint32_t nTypeID,
               const WideString& zName)
{
    if (pParent == nullptr)
        return false;
    const IFactory& factory = *driver.factory(nTypeID);
    const SharedPtr<IContainer> spChild = pParent->child(zName);
    if (spChild && !factory.conforms(spChild.get(), {}))
        return false;
    return factory.create(spObject, &driver, pParent, zName);
}

bool findChild(SharedPtr<IType>& spObject, IDriver& driver, IContainer* pParent, std::uint32_t nTypeID,
               const WideString& zName)
{
    if (pParent == nullptr)
        return false;
    const SharedPtr<IContainer> spChild = pParent->child(zName);
    return spChild && driver.factory(nTypeID)->create(spObject, &driver, spChild.get(), {});
}

bool enumerateChildren(SharedPtr<ITypeEnum>& spChildren, IDriver& driver, IContainer* pParent, std::uint32_t nTypeID)
{
    if (pParent == nullptr)
        return false;
    spChildren = makeShared<Filter>(driver, *pParent, nTypeID);
    return true;
}

bool removeChild(IDriver& driver, IContainer* pParent, std::uint32_t nTypeID, const WideString& zName)
{
    return !zName.isEmpty() && driver.factory(nTypeID)->conforms(pParent, zName) && pParent->removeChild(zName);
}

} // namespace veltrix::platform::data::framework
