#pragma once

#include <veltrix/data/Types.h>

namespace veltrix::platform::data::metadata {

/// A named member of a container or a table. A handle, with the lifetime and thread rules of `IContainer`.
class ZEL_DATA_API IProperty {
public:
    enum teKind { ePrimitive = 0, eTable = 1 };

    virtual ~IProperty() = default;

    virtual teKind kind() const = 0;
    virtual WideString name() const = 0;

    /// The nearest container above the property; empty once the property has been removed.
    virtual SharedPtr<IContainer> owner() const = 0;

    virtual const SharedPtr<IDataStore>& dataStore() const = 0;
};

} // namespace veltrix::platform::data::metadata
