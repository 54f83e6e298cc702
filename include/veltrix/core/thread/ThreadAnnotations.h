#pragma once

// Lock contracts that clang checks with -Wthread-safety (`make check-threads`); other compilers see nothing.
// A capability is a lock. A member that names one in ZEL_GUARDED_BY is read and written only while it is held, a
// function that names one in ZEL_REQUIRES is called only while it is held, and ZEL_ACQUIRED_BEFORE and
// ZEL_ACQUIRED_AFTER state the order in which two locks are taken.

#if defined(__clang__)
#define ZEL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZEL_THREAD_ANNOTATION(x)
#endif

#define ZEL_CAPABILITY(name) ZEL_THREAD_ANNOTATION(capability(name))
#define ZEL_SCOPED_CAPABILITY ZEL_THREAD_ANNOTATION(scoped_lockable)

#define ZEL_GUARDED_BY(x) ZEL_THREAD_ANNOTATION(guarded_by(x))
#define ZEL_PT_GUARDED_BY(x) ZEL_THREAD_ANNOTATION(pt_guarded_by(x))
#define ZEL_ACQUIRED_BEFORE(...) ZEL_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ZEL_ACQUIRED_AFTER(...) ZEL_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))

#define ZEL_REQUIRES(...) ZEL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ZEL_REQUIRES_SHARED(...) ZEL_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define ZEL_EXCLUDES(...) ZEL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

#define ZEL_ACQUIRE(...) ZEL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define ZEL_ACQUIRE_SHARED(...) ZEL_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define ZEL_TRY_ACQUIRE(...) ZEL_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define ZEL_RELEASE(...) ZEL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define ZEL_RELEASE_SHARED(...) ZEL_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define ZEL_RELEASE_GENERIC(...) ZEL_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))
#define ZEL_RETURN_CAPABILITY(x) ZEL_THREAD_ANNOTATION(lock_returned(x))
#define ZEL_ASSERT_CAPABILITY(x) ZEL_THREAD_ANNOTATION(assert_capability(x))

/// For code whose locking the analysis cannot follow; the function says why beside it.
#define ZEL_NO_THREAD_SAFETY_ANALYSIS ZEL_THREAD_ANNOTATION(no_thread_safety_analysis)
