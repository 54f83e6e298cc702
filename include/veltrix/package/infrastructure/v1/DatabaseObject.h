#pragma once

#include <veltrix/package/Types.h>
#include <veltrix/package/framework/Base.h>

namespace veltrix::platform::package::infrastructure::v1 {

/// A weak link to the asset database of a package.
class ZEL_API DatabaseLink {
public:
    void bind(const SharedPtr<Database>& spDatabase);

    /// The database; empty, after a report, when the link was never bound or the package is gone.
    SharedPtr<Database> lock() const;

    /// Runs an operation, unless the package is gone.
    template <class Operation>
    bool guard(Operation&& operation) const
    {
        const SharedPtr<Database> spDatabase = _bBound ? lock() : nullptr;
        return (spDatabase || !_bBound) && operation();
    }

private:
    WeakPtr<Database> _wpDatabase;
    bool _bBound = false;
};

/// A typed object whose driver is an asset database, and which refuses to work on children once its package has gone.
template <class I>
class DatabaseObject : public data::framework::Base<I> {
    using Base = data::framework::Base<I>;

public:
    using Base::Base;
    using Base::child;
    using Base::find;

    bool child(SharedPtr<data::IType>& spObject, std::uint32_t nTypeID, const WideString& zName) override
    {
        return _database.guard([&] { return Base::child(spObject, nTypeID, zName); });
    }

    bool as(SharedPtr<data::IType>& spObject, std::uint32_t nTypeID) override
    {
        return _database.guard([&] { return Base::as(spObject, nTypeID); });
    }

    bool find(SharedPtr<data::IType>& spObject, std::uint32_t nTypeID, const WideString& zName) override
    {
        return _database.guard([&] { return Base::find(spObject, nTypeID, zName); });
    }

    bool children(SharedPtr<data::ITypeEnum>& spChildren, std::uint32_t nTypeID) override
    {
        return _database.guard([&] { return Base::children(spChildren, nTypeID); });
    }

    bool remove(std::uint32_t nTypeID, const WideString& zName) override
    {
        return _database.guard([&] { return Base::remove(nTypeID, zName); });
    }

protected:
    DatabaseLink _database;
};

} // namespace veltrix::platform::package::infrastructure::v1
