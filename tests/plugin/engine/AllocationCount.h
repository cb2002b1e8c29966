// Counts malloc and operator new while a test says so, to show that a path allocates nothing.
#pragma once

#include <atomic>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(PW_SANITIZED)
#define PW_COUNT_ALLOCATIONS 0
#else
#define PW_COUNT_ALLOCATIONS 1
#endif

namespace pwtest {

// While true, every allocation of the process adds one to `allocations`.
extern std::atomic<bool> counting;
extern std::atomic<long> allocations;

} // namespace pwtest
