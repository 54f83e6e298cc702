#pragma once

#include <veltrix/package/framework/Base.h>

namespace veltrix::platform::package::infrastructure::v1 {

/// A typed object as a factory constructs it. For an interface without operations of its own, this is the whole class.
template <class I>
class DataObject : public data::framework::Base<I>, public PooledObject {
public:
    DataObject(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion, bool /*bCreated*/)
        : data::framework::Base<I>(driver, std::move(spContainer), nVersion)
    {}
};

} // namespace veltrix::platform::package::infrastructure::v1
