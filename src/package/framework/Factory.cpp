#include <veltrix/package/framework/Factory.h>

namespace veltrix::platform::data::framework {

FactoryBase::FactoryBase(const ISchemaLocator* pLocator, WideString zName)
    : _pLocator(pLocator), _zName(std::move(zName)), _spType(pLocator->find(_zName))
{}

bool FactoryBase::schema(const WideString& zName)
{
    SharedPtr<ISchemaType> spType = _pLocator->find(zName.isEmpty() ? _zName : zName);
    if (!spType && !zName.isEmpty())
        return false;
    _spType = std::move(spType);
    return true;
}

bool FactoryBase::conforms(IContainer* pParent, const WideString& zName) const
{
    if (pParent == nullptr)
        return false;
    const SharedPtr<IContainer> spChild = pParent->child(zName);
    return spChild && spChild->conforms(_spType.get());
}

bool FactoryBase::create(SharedPtr<IType>& spObject, IDriver* pDriver, IContainer* pParent,
                         const WideString& zName) const
{
    SharedPtr<IType> spMade;
    // Without a schema type nothing could ever open the child again, so none is made.
    if (pDriver != nullptr && pParent != nullptr && _spType) {
        SharedPtr<IContainer> spChild = pParent->child(zName);
        const bool bCreated = !spChild;
        if (bCreated)
            spChild = pParent->createChild(IContainer::eObject, zName, _spType.get());
        if (spChild && spChild->conforms(_spType.get()))
            spMade = _construct(*pDriver, std::move(spChild), bCreated);
    }
    // Last of all: the parent may belong to the object that the caller's pointer held.
    spObject = std::move(spMade);
    return static_cast<bool>(spObject);
}

WideString FactoryBase::name() const
{
    return _zName;
}

} // namespace veltrix::platform::data::framework
