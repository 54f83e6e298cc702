#pragma once

#include <veltrix/core/Noncopyable.h>
#include <veltrix/data/type/IDriver.h>

namespace veltrix::platform::data::framework {

/// The children of a container that conform to one type. Like a typed object, it holds a share of its driver.
class ZEL_API Filter final : public ITypeEnum, core::Noncopyable {
public:
    Filter(IDriver& driver, const IContainer& container, std::uint32_t nTypeID);

    bool next() override;
    bool current(SharedPtr<IType>& spObject) override;

private:
    bool _skipToMatch();

    IDriver& _driver;
    SharedPtr<IDriver> _spDriverShare;
    SharedPtr<structure::IContainerEnumeration> _spChildren;
    std::uint32_t _nTypeID;
};

} // namespace veltrix::platform::data::framework
