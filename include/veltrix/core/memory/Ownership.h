#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace veltrix::platform::core::memory {

/// Takes over an object that an interface handed to its caller.
template <class T>
[[nodiscard]] std::unique_ptr<T> own(T* pObject)
{
    return std::unique_ptr<T>(pObject);
}

/// The deleter for an object held beside a function that ends it.
template <class T>
void deleteObject(T* pObject)
{
    delete pObject;
}

/// A list that owns its elements.
template <class T>
using PtrVector = std::vector<std::unique_ptr<T>>;

} // namespace veltrix::platform::core::memory

namespace veltrix::platform::core {

/// A pointer that deletes its target only when it was told to own it.
template <class T>
class bool_own_ptr {
public:
    bool_own_ptr() = default;
    bool_own_ptr(T* pTarget, bool bOwn) : _pTarget(pTarget), _bOwn(bOwn) {}
    bool_own_ptr(const bool_own_ptr&) = delete;
    bool_own_ptr& operator=(const bool_own_ptr&) = delete;
    virtual ~bool_own_ptr() { reset(); }

    /// Given the target it already holds, it only takes the new flag.
    void reset(T* pTarget = nullptr, bool bOwn = false)
    {
        T* pOld = std::exchange(_pTarget, pTarget);
        if (std::exchange(_bOwn, bOwn) && pOld != pTarget)
            delete pOld;
    }

    T* get() const { return _pTarget; }
    T* operator->() const { return _pTarget; }
    explicit operator bool() const { return _pTarget != nullptr; }

private:
    T* _pTarget = nullptr;
    bool _bOwn = false;
};

} // namespace veltrix::platform::core

namespace veltrix::platform::vocabulary {
using core::memory::own;
} // namespace veltrix::platform::vocabulary
