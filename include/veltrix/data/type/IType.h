#pragma once

#include <veltrix/data/structure/IContainer.h>

#include <cstdint>

namespace veltrix::platform::data::type {

/// What a typed object is and where it came from.
class ZEL_DATA_API ITypeInfo {
public:
    virtual ~ITypeInfo() = default;

    /// The `_kID` of the object's interface.
    virtual std::uint32_t typeID() const = 0;
    virtual std::uint32_t version() const = 0;

    /// Owned by the object.
    virtual IContainer* container() const = 0;
    virtual IDriver* driver() const = 0;
};

/// A walk over the children of one type. It starts on the first of them.
class ZEL_DATA_API ITypeEnum {
public:
    virtual ~ITypeEnum() = default;

    /// False at the end.
    virtual bool next() = 0;

    /// Makes a new object on every call. At the end the pointer is emptied and the answer is false.
    virtual bool current(SharedPtr<IType>& spObject) = 0;
};

/// A view of one container as a data type. Types are named by the `_kID` of their interface.
///
/// An object stays safe to call after the package it came from has gone: it keeps its data in memory, and whatever
/// needs the package fails. It serves one thread at a time.
class ZEL_DATA_API IType {
public:
    virtual ~IType() = default;

    virtual ITypeInfo* typeInfo() = 0;

    /// Opens the child, or creates it when missing. False when the name belongs to a child of another type.
    virtual bool child(SharedPtr<IType>& spObject, std::uint32_t nTypeID, const WideString& zName) = 0;

    /// A new object on this object's own container.
    virtual bool as(SharedPtr<IType>& spObject, std::uint32_t nTypeID) = 0;

    /// Opens the child and never creates it.
    virtual bool find(SharedPtr<IType>& spObject, std::uint32_t nTypeID, const WideString& zName) = 0;
    virtual bool children(SharedPtr<ITypeEnum>& spChildren, std::uint32_t nTypeID) = 0;

    /// Leaves a child of another type alone.
    virtual bool remove(std::uint32_t nTypeID, const WideString& zName) = 0;

    /// `child` and `find` for a known interface; empty on failure.
    template <class I>
    SharedPtr<I> child(const WideString& zName)
    {
        SharedPtr<IType> spObject;
        child(spObject, I::_kID, zName);
        return dynamicCast<I>(spObject);
    }

    template <class I>
    ZEL_NODISCARD SharedPtr<I> find(const WideString& zName)
    {
        SharedPtr<IType> spObject;
        find(spObject, I::_kID, zName);
        return dynamicCast<I>(spObject);
    }
};

} // namespace veltrix::platform::data::type
