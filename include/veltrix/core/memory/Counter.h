#pragma once

#include <veltrix/core/Export.h>

#include <cstdint>
#include <new>
#include <utility>

namespace veltrix::platform::core::memory {

class ICounter;

/// The strong and weak counts of one shared object, and the counting protocol. Safe on any thread. All strong holders
/// together hold one weak reference, so the counter outlives `dispose`, which does nothing here: each counter that has
/// an object to end says how. Counting calls no virtual function; only the two ends are virtual, since the kinds of
/// counter differ in nothing else.
class ZEL_CORE_API DefaultPointerCounterImp {
public:
    DefaultPointerCounterImp() = default;
    DefaultPointerCounterImp(const DefaultPointerCounterImp&) = delete;
    DefaultPointerCounterImp& operator=(const DefaultPointerCounterImp&) = delete;
    virtual ~DefaultPointerCounterImp() = default;

    void weakAddRef() { __atomic_fetch_add(&_nWeak, 1, __ATOMIC_RELAXED); }
    /// The last weak reference destroys the counter. Answers the references left.
    std::uint64_t weakRelease();
    std::uint64_t weakCount() const { return __atomic_load_n(&_nWeak, __ATOMIC_SEQ_CST); }
    /// False, changing nothing, once the last strong reference has gone.
    bool addRef();
    /// The last strong reference disposes of the object.
    void release()
    {
        if (__atomic_fetch_sub(&_nStrong, 1, __ATOMIC_ACQ_REL) == (knEverHeld | 1))
            _expire();
    }
    std::uint64_t count() const { return __atomic_load_n(&_nStrong, __ATOMIC_SEQ_CST) & ~knEverHeld; }

    /// `addRef` for a caller that already holds a strong reference, which cannot fail.
    void retain() { __atomic_fetch_add(&_nStrong, 1, __ATOMIC_RELAXED); }

protected:
    /// Ends the life of the counter.
    virtual void destroy();
    /// Ends the life of the counted object.
    virtual void dispose();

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

/// Base of the classes that count themselves. The counter is made on first use, or made with the object by
/// `makeShared`.
/// A constructor must not wrap `this`: dropping that first pointer would delete the object.
template <class Interface>
class DefaultCounterImp : public Interface {
public:
    /// The base that holds the counter, which `makeShared` makes in the object's block.
    using tCounterImp = DefaultCounterImp;

    DefaultCounterImp() = default;
    DefaultCounterImp(const DefaultCounterImp&) = delete;
    DefaultCounterImp& operator=(const DefaultCounterImp&) = delete;

    /// Safe on any thread: when several wrap the object first at once, one counter is kept and the others go.
    DefaultPointerCounterImp* counter() const final
    {
        DefaultPointerCounterImp* pCounter = __atomic_load_n(&_pCounter, __ATOMIC_ACQUIRE);
        if (pCounter)
            return pCounter;
        auto* pMade = new OwnerCounterImp(const_cast<DefaultCounterImp*>(this));
        if (__atomic_compare_exchange_n(&_pCounter, &pCounter, pMade, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return pMade;
        delete pMade;
        return pCounter;
    }

private:
    template <class>
    friend class InlineCounterImp;

    /// Set once; read and set only through the compiler's atomic built-ins, as the counts are.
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
            __atomic_store_n(&static_cast<const typename T::tCounterImp*>(object())->_pCounter, this, __ATOMIC_RELEASE);
    }

    T* object() { return std::launder(reinterpret_cast<T*>(_storage)); }

private:
    void dispose() override { object()->~T(); }

    alignas(T) unsigned char _storage[sizeof(T)];
};

} // namespace veltrix::platform::core::memory
