// Relaxed atomic access to plain fields that more than one thread reads and writes.
#pragma once

#include <atomic>

namespace vrel::threading {

// Fields of fixed layouts (chunk records, controls) stay plain types so their
// layout and size do not change; every access from more than one thread goes
// through these, which keeps ThreadSanitizer clean without a lock.
template <typename T>
inline T relaxedLoad(const T& field)
{
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <typename T, typename V>
inline void relaxedStore(T& field, V value)
{
    std::atomic_ref<T>(field).store(static_cast<T>(value), std::memory_order_relaxed);
}

// Reads the field and leaves `value` in it, in one step.
template <typename T, typename V>
inline T relaxedExchange(T& field, V value)
{
    return std::atomic_ref<T>(field).exchange(static_cast<T>(value), std::memory_order_relaxed);
}

// Sets the given bits of a flag word in one step; returns the word before.
template <typename T, typename V>
inline T relaxedFetchOr(T& field, V bits)
{
    return std::atomic_ref<T>(field).fetch_or(static_cast<T>(bits), std::memory_order_relaxed);
}

// Keeps only the given bits of a flag word in one step; returns the word before.
template <typename T, typename V>
inline T relaxedFetchAnd(T& field, V bits)
{
    return std::atomic_ref<T>(field).fetch_and(static_cast<T>(bits), std::memory_order_relaxed);
}

} // namespace vrel::threading
