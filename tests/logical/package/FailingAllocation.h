#pragma once

namespace zel::test {

/// How many allocations through `operator new` this thread makes before one fails with `std::bad_alloc`; below zero,
/// none fails. Only the program that links FailingAllocation.cpp allocates so.
extern thread_local long tnAllocationsBeforeFailure;

} // namespace zel::test
