#pragma once

#include <zel/logical/package/RootProperties.h>

#include <memory>

namespace zel::logical::package {

/// The core properties of a root, made on first use or by the back end while it loads them.
class PropertiesKeeper {
public:
    /// The root stays the owner of the keeper.
    explicit PropertiesKeeper(Root& root) : _root(root) {}

    /// Asks the back end to load them first; null when there are none, unless `bCreate` is set.
    RootProperties* properties(bool bCreate);

    /// Keeps the first values that it is given.
    void adopt(RootProperties::Values values);

    bool hasProperties() const;

private:
    friend class ThumbnailCounter;

    Root& _root;
    mutable Mutex _mutex;
    std::unique_ptr<RootProperties> _pProperties ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::package
