#pragma once

#include <veltrix/core/Noncopyable.h>
#include <veltrix/data/type/IDriver.h>

#include <utility>

namespace veltrix::platform::data::framework {

/// The child operations of `IType` on any container. Each fails on a null one.
/// @{
ZEL_API bool openChild(SharedPtr<IType>& spObject, IDriver& driver, IContainer* pParent, std::uint32_t nTypeID,
                       const WideString& zName);
ZEL_API bool findChild(SharedPtr<IType>& spObject, IDriver& driver, IContainer* pParent, std::uint32_t nTypeID,
                       const WideString& zName);
ZEL_API bool enumerateChildren(SharedPtr<ITypeEnum>& spChildren, IDriver& driver, IContainer* pParent,
                               std::uint32_t nTypeID);
ZEL_API bool removeChild(IDriver& driver, IContainer* pParent, std::uint32_t nTypeID, const WideString& zName);
/// @}

/// What the driver's factory for `I` makes of the parent's child, which it creates when missing.
template <class I>
SharedPtr<I> createObject(IDriver& driver, IContainer* pParent, const WideString& zName)
{
    SharedPtr<IType> spObject;
    driver.factory(I::_kID)->create(spObject, &driver, pParent, zName);
    // The answer of create is not looked at: a failure shows only as an empty pointer here.
    return dynamicCast<I>(spObject);
}

/// The part of a typed object that is the same for every interface `I`.
template <class I>
class Base : public ITypeInfo, public I, core::Noncopyable {
public:
    Base(IDriver& driver, SharedPtr<IContainer> spContainer, std::uint32_t nVersion)
        : _driver(driver), _spDriverShare(driver.share()), _spContainer(std::move(spContainer)), _nVersion(nVersion)
    {}

    std::uint32_t typeID() const override { return I::_kID; }
    std::uint32_t version() const override { return _nVersion; }
    IContainer* container() const override { return _spContainer.get(); }
    IDriver* driver() const override { return &_driver; }
    ITypeInfo* typeInfo() override { return this; }

    using I::child;
    using I::find;

    // Goes through _content(), so one override redirects child, find, children and remove
    // together.
    bool child(SharedPtr<IType>& spObject, std::uint32_t nTypeID, const WideString& zName) override
    {
        return openChild(spObject, _driver, _content(), nTypeID, zName);
    }

    bool as(SharedPtr<IType>& spObject, std::uint32_t nTypeID) override
    {
        // Takes container() and not _content(), and the empty name stands for that container
        // itself instead of a child.
        return _driver.factory(nTypeID)->create(spObject, &_driver, container(), {});
    }

    bool find(SharedPtr<IType>& spObject, std::uint32_t nTypeID, const WideString& zName) override
    {
        return findChild(spObject, _driver, _content(), nTypeID, zName);
    }

    bool children(SharedPtr<ITypeEnum>& spChildren, std::uint32_t nTypeID) override
    {
        return enumerateChildren(spChildren, _driver, _content(), nTypeID);
    }

    bool remove(std::uint32_t nTypeID, const WideString& zName) override
    {
        return removeChild(_driver, _content(), nTypeID, zName);
    }

protected:
    /// The container whose children are the object's children.
    virtual IContainer* _content() const { return container(); }

    IDriver& _driver;
    // Declared before _spContainer and so destroyed after it: the container is let go while the
    // driver is still held.
    SharedPtr<IDriver> _spDriverShare;
    SharedPtr<IContainer> _spContainer;

private:
    std::uint32_t _nVersion;
};

} // namespace veltrix::platform::data::framework
