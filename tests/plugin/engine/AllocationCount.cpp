// The allocation hooks: the C library's allocator and operator new, counted while asked.
#include "tests/plugin/engine/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace pwtest {

// Replaces the C allocation functions and the global new and delete with versions that pass the
// work to the __libc_ functions. Requests for memory add one to the total while a test has
// counting set; releases are not counted. A test sets the flag, runs the code, clears the flag and
// then takes the total.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

} // namespace pwtest

namespace {

[[maybe_unused]] void note()
{
    if (pwtest::counting.load(std::memory_order_relaxed))
        pwtest::allocations.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

#if PW_COUNT_ALLOCATIONS
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

extern "C" void* malloc(std::size_t n)
{
    note();
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t size)
{
    note();
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t n)
{
    note();
    return __libc_realloc(p, n);
}
extern "C" void free(void* p)
{
    __libc_free(p);
}
void* operator new(std::size_t n)
{
    note();
    // Calls __libc_malloc, not malloc, which would count the request twice. A size of zero asks
    // for one byte, so null can only mean failure.
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    return operator new(n);
}
void operator delete(void* p) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p) noexcept
{
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    __libc_free(p);
}
#endif
