#pragma once

#include <veltrix/core/Noncopyable.h>
#include <veltrix/data/type/IDriver.h>

#include <type_traits>
#include <utility>

namespace veltrix::platform::data::framework {

/// Everything a factory does apart from constructing its class. The locator must outlive it.
class ZEL_API FactoryBase : public IFactory, core::Noncopyable {
public:
    FactoryBase(const ISchemaLocator* pLocator, WideString zName);

    bool schema(const WideString& zName) override;
    bool conforms(IContainer* pParent, const WideString& zName) const override;
    bool create(SharedPtr<IType>& spObject, IDriver* pDriver, IContainer* pParent,
                const WideString& zName) const override;
    WideString name() const override;

private:
    virtual SharedPtr<IType> _construct(IDriver& driver, SharedPtr<IContainer> spContainer, bool bCreated) const = 0;

    const ISchemaLocator* _pLocator;
    WideString _zName;
    SharedPtr<ISchemaType> _spType;
};

/// Builds `Impl` objects, which answer the interface `I` and report the major version.
template <class Impl, class I, std::uint32_t nMajor, std::uint32_t nMinor>
class Factory final : public FactoryBase {
    static_assert(std::is_base_of_v<I, Impl>);

public:
    using FactoryBase::FactoryBase;

private:
    SharedPtr<IType> _construct(IDriver& driver, SharedPtr<IContainer> spContainer, bool bCreated) const override
    {
        return makeShared<Impl>(driver, std::move(spContainer), nMajor, bCreated);
    }
};

} // namespace veltrix::platform::data::framework
