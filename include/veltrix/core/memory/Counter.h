#pragma once

#include <veltrix/core/Export.h>

#include <cstdint>
#include <new>
#include <utility>

namespace veltrix::platform::core::memory {

/// The strong and weak counts of one shared object. Safe on any thread.
class ZEL_CORE_API IPointerCounter {
public:
    virtual void weakAddRef() = 0;
    /// The last weak reference destroys the counter. Answers the references left.
    virtual std::uint64_t weakRelease() = 0;
    virtual std::uint64_t weakCount() const = 0;
    /// False, changing nothing, once the last strong reference has gone.
    virtual bool addRef() = 0;
    /// The last strong reference disposes of the object.
    virtual void release() = 0;
    virtual std::uint64_t count() const = 0;
    virtual ~IPointerCounter() = default;

protected:
    /// Ends the life of the counter.
    virtual void destroy() = 0;
    /// Ends the life of the counted object.
    virtual void dispose() = 0;
};

class ICounter;

/// The counting protocol. All strong holders together hold one weak reference, so the counter outlives `dispose`,
/// which does nothing here: each counter that has an object to end says how.
class ZEL_CORE_API DefaultPointerCounterImp : public IPointerCounter {
public:
    void weakAddRef() final { __atomic_fetch_add(&_nWeak, 1, __ATOMIC_RELAXED); }
    std::uint64_t weakRelease() final;
    std::uint64_t weakCount() const final { return __atomic_load_n(&_nWeak, __ATOMIC_SEQ_CST); }
    bool addRef() final;
    void release() final
    {
        if (__atomic_fetch_sub(&_nStrong, 1, __ATOMIC_ACQ_REL) == (knEverHeld | 1))
            _expire();
    }
    std::uint64_t count() const final { return __atomic_load_n(&_nStrong, __ATOMIC_SEQ_CST) & ~knEverHeld; }

    /// `addRef` for a caller that already holds a strong reference, which cannot fail.
    void retain() { __atomic_fetch_add(&_nStrong, 1, __ATOMIC_RELAXED); }

protected:
    void destroy() override;
    void dispose() override;

private:
    /// Tells a count that has fallen to 0, and is final, from one that has not risen yet.
    static constexpr std::uint32_t knEverHeld = std::uint32_t{1} << 31;

    void _expire();

    // Both counts change only through the compiler's atomic built-ins, which `std::atomic` is made of: every
    // pointer reads this header, and `<atomic>` would bring the thread library's headers to every client. Every
    // shared object carries a counter, so the counts take 32 bits each: no process holds 2^31 pointers to one object.
    std::uint32_t _nWeak = 0;
    std::uint32_t _nStrong = 0;
};

/// The counter of an object that counts itself and was made on its own: the last strong holder deletes the object.
class ZEL_CORE_API OwnerCounterImp final : public DefaultPointerCounterImp {
public:
    explicit OwnerCounterImp(ICounter* pOwner) : _pOwner(pOwner) {}

private:
    void dispose() override;

    ICounter* const _pOwner;
};

/// An object that counts itself: every `SharedPtr` made from a raw pointer to it shares one count.
class ZEL_CORE_API ICounter {
public:
    virtual DefaultPointerCounterImp* counter() const = 0;
    virtual ~ICounter() = default;
};

/// Base of the classes that count themselves. The counter is made on first use.
/// A constructor must not wrap `this`: dropping that first pointer would delete the object.
template <class Interface>
class DefaultCounterImp : public Interface {
public:
    /// The base that holds the counter, which `makeShared` makes in the object's block.
    using tCounterImp = DefaultCounterImp;

    DefaultCounterImp() = default;
    DefaultCounterImp(const DefaultCounterImp&) = delete;
    DefaultCounterImp& operator=(const DefaultCounterImp&) = delete;

    /// Not synchronised: wrap an object once before threads share it.
    DefaultPointerCounterImp* counter() const final
    {
        if (!_pCounter)
            _pCounter = new OwnerCounterImp(const_cast<DefaultCounterImp*>(this));
        return _pCounter;
    }

private:
    template <class>
    friend class InlineCounterImp;

    mutable DefaultPointerCounterImp* _pCounter = nullptr;
};

/// The separate counter of an object that does not count itself. It hands the object to a releasor in the end.
template <class T, class Releasor>
class ReleasingCounterImp final : public DefaultPointerCounterImp {
public:
    ReleasingCounterImp(T* pObject, Releasor&& releasor) : _pObject(pObject), _releasor(std::move(releasor)) {}

private:
    // The releasor goes with the object, so weak holders do not keep alive what it has captured.
    void dispose() override { Releasor(std::move(_releasor))(_pObject); }

    T* _pObject;
    [[no_unique_address]] Releasor _releasor;
};

/// The counter of an object that lives in the same block, so that object and counter take one allocation. The block
/// goes with the last weak reference; the object, with the last strong one. An object that counts itself by default
/// takes this counter as its own.
template <class T>
class InlineCounterImp final : public DefaultPointerCounterImp {
public:
    template <class... Arguments>
    explicit InlineCounterImp(Arguments&&... arguments)
    {
        ::new (static_cast<void*>(_storage)) T(std::forward<Arguments>(arguments)...);
        if constexpr (requires { typename T::tCounterImp; })
            static_cast<const typename T::tCounterImp*>(object())->_pCounter = this;
    }

    T* object() { return std::launder(reinterpret_cast<T*>(_storage)); }

private:
    void dispose() override { object()->~T(); }

    alignas(T) unsigned char _storage[sizeof(T)];
};

} // namespace veltrix::platform::core::memory
