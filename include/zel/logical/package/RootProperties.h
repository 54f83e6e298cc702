#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/Types.h>
#include <zel/logical/package/Forward.h>

#include <map>

namespace zel::logical::package {

/// The core properties of a package ("title", "creator", "created" and so on), each a text. Safe on any thread.
class ZEL_API RootProperties {
public:
    using Values = std::map<WideString, WideString>;

    explicit RootProperties(const SharedPtr<Root>& spRoot, Values values = {});
    virtual ~RootProperties() = default;

    /// Empty when the property is absent.
    WideString get(const WideString& zName) const;

    /// An empty value removes the property. A value that the back end refuses is ignored.
    void set(const WideString& zName, const WideString& zValue);

    /// Whether the values differ from those last loaded or written.
    bool isChanged() const;

    Values values() const;

    /// For the back end, once it has stored what `values` gave it.
    void markWritten(Values written);

private:
    const WeakPtr<Root> _wpRoot;
    mutable Mutex _mutex;
    Values _values ZEL_GUARDED_BY(_mutex);
    Values _written ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::package
