#pragma once

#include <veltrix/core/memory/Counter.h>

#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace veltrix::platform::core::memory {

template <class T>
class WeakPtr;

/// The releasor of a `SharedPtr` that is given none: it deletes the object.
template <class T>
struct Deleter {
    void operator()(T* pObject) const { delete pObject; }
};

/// Whether an owner's deleter is the one that its template gives by default.
template <class Owner>
inline constexpr bool kbDefaultDeleter = false;

template <template <class, class...> class Owner, class U, class Releasor>
inline constexpr bool kbDefaultDeleter<Owner<U, Releasor>> = std::is_same_v<Owner<U>, Owner<U, Releasor>>;

/// A `std::unique_ptr<U>` for a `U*` that is a `T*`, told by its shape, so that this header does without `<memory>`.
template <class Owner, class T>
concept UniqueOwnerOf = !std::is_reference_v<Owner> &&
                        std::convertible_to<decltype(std::declval<Owner&>().release()), T*> && kbDefaultDeleter<Owner>;

/// Shared ownership. Threads may copy and drop pointers to one object at once, but not write one variable at once.
template <class T>
class SharedPtr {
public:
    SharedPtr() = default;
    SharedPtr(std::nullptr_t) {}

    /// Takes the object over, or joins its owners when it counts itself, whatever the type it is given as. Such an
    /// object gives an empty pointer while it is being destroyed.
    template <class U>
    requires std::convertible_to<U*, T*>
    explicit SharedPtr(U* pObject)
    {
        const ICounter* pCounting = nullptr;
        if constexpr (std::is_base_of_v<ICounter, U>)
            pCounting = pObject;
        else if constexpr (std::is_polymorphic_v<U>)
            pCounting = dynamic_cast<const ICounter*>(pObject);

        if (pCounting)
            _attach(pObject, pCounting->counter());
        else
            SharedPtr(pObject, Deleter<U>()).swap(*this);
    }

    /// The last holder calls `releasor(pObject)` instead of deleting the object.
    template <class U, class Releasor>
    requires std::convertible_to<U*, T*> SharedPtr(U* pObject, Releasor releasor)
    {
        if (!pObject)
            return;
        try {
            _attach(pObject, new ReleasingCounterImp<U, Releasor>(pObject, std::move(releasor)));
        } catch (...) {
            releasor(pObject);
            throw;
        }
    }

    /// Takes over the object of a `std::unique_ptr<U>`.
    template <UniqueOwnerOf<T> Owner>
    SharedPtr(Owner&& pObject) : SharedPtr(pObject.release())
    {}

    /// Points at `pObject` and keeps the object of `spOwner` alive.
    template <class U>
    SharedPtr(const SharedPtr<U>& spOwner, T* pObject) : _pObject(pObject), _pCounter(spOwner._pCounter)
    {
        if (_pCounter)
            _pCounter->retain();
    }

    SharedPtr(const SharedPtr& spOther) : SharedPtr(spOther, spOther._pObject) {}
    SharedPtr(SharedPtr&& spOther) noexcept { swap(spOther); }

    template <class U>
    requires std::convertible_to<U*, T*> SharedPtr(const SharedPtr<U>& spOther)
        : SharedPtr(spOther, static_cast<T*>(spOther.get()))
    {}

    ~SharedPtr()
    {
        if (_pCounter)
            _pCounter->release();
    }

    SharedPtr& operator=(SharedPtr spOther) noexcept
    {
        swap(spOther);
        return *this;
    }

    void swap(SharedPtr& spOther) noexcept
    {
        std::swap(_pObject, spOther._pObject);
        std::swap(_pCounter, spOther._pCounter);
    }

    void reset() { SharedPtr().swap(*this); }

    /// Does nothing for the object already held.
    template <class U>
    void reset(U* pObject)
    {
        if (pObject != _pObject)
            SharedPtr(pObject).swap(*this);
    }

    T* get() const { return _pObject; }
    T* operator->() const { return _pObject; }
    std::add_lvalue_reference_t<T> operator*() const { return *_pObject; }
    explicit operator bool() const { return _pObject != nullptr; }

    /// The number of strong holders.
    std::uint64_t count() const { return _pCounter ? _pCounter->count() : 0; }

    template <class U>
    bool operator==(const SharedPtr<U>& spOther) const
    {
        return _pObject == spOther.get();
    }
    bool operator==(std::nullptr_t) const { return !_pObject; }

private:
    template <class>
    friend class SharedPtr;
    template <class>
    friend class WeakPtr;
    template <class U, class... Arguments>
    friend SharedPtr<U> makeShared(Arguments&&... arguments);

    void _attach(T* pObject, DefaultPointerCounterImp* pCounter)
    {
        if (pCounter->addRef()) {
            _pObject = pObject;
            _pCounter = pCounter;
        }
    }

    T* _pObject = nullptr;
    DefaultPointerCounterImp* _pCounter = nullptr;
};

/// A link that does not keep its object alive.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;

    template <class U>
    requires std::convertible_to<U*, T*> WeakPtr(const SharedPtr<U>& spObject)
        : WeakPtr(spObject._pObject, spObject._pCounter)
    {}

    WeakPtr(const WeakPtr& wpOther) : WeakPtr(wpOther._pObject, wpOther._pCounter) {}
    WeakPtr(WeakPtr&& wpOther) noexcept { swap(wpOther); }

    ~WeakPtr()
    {
        if (_pCounter)
            _pCounter->weakRelease();
    }

    WeakPtr& operator=(WeakPtr wpOther) noexcept
    {
        swap(wpOther);
        return *this;
    }

    void swap(WeakPtr& wpOther) noexcept
    {
        std::swap(_pObject, wpOther._pObject);
        std::swap(_pCounter, wpOther._pCounter);
    }

    void reset() { WeakPtr().swap(*this); }

    /// Empty once the last strong holder has gone, even while the object is still being destroyed.
    SharedPtr<T> lock() const
    {
        SharedPtr<T> spObject;
        if (_pCounter)
            spObject._attach(_pObject, _pCounter);
        return spObject;
    }

    /// The number of strong holders.
    std::uint64_t count() const { return _pCounter ? _pCounter->count() : 0; }

    /// Where the object is or was, which tells links apart; never to be followed.
    const T* address() const { return _pObject; }

private:
    WeakPtr(T* pObject, DefaultPointerCounterImp* pCounter) : _pObject(pObject), _pCounter(pCounter)
    {
        if (_pCounter)
            _pCounter->weakAddRef();
    }

    T* _pObject = nullptr;
    DefaultPointerCounterImp* _pCounter = nullptr;
};

template <class T, class... Arguments>
SharedPtr<T> makeShared(Arguments&&... arguments)
{
    // A new `T` is all that it seems, so only its own type says whether it counts itself.
    if constexpr (std::is_base_of_v<ICounter, T> && !requires { typename T::tCounterImp; }) {
        return SharedPtr<T>(new T(std::forward<Arguments>(arguments)...));
    } else {
        auto* pCounter = new InlineCounterImp<T>(std::forward<Arguments>(arguments)...);
        SharedPtr<T> spObject;
        spObject._attach(pCounter->object(), pCounter);
        return spObject;
    }
}

template <class T, class U>
SharedPtr<T> staticCast(const SharedPtr<U>& spObject)
{
    return SharedPtr<T>(spObject, static_cast<T*>(spObject.get()));
}

/// Empty when the object is no `T`; even then the result keeps the object alive.
template <class T, class U>
SharedPtr<T> dynamicCast(const SharedPtr<U>& spObject)
{
    return SharedPtr<T>(spObject, dynamic_cast<T*>(spObject.get()));
}

} // namespace veltrix::platform::core::memory

namespace veltrix::platform::core {
using memory::makeShared;
using memory::SharedPtr;
using memory::WeakPtr;
} // namespace veltrix::platform::core
