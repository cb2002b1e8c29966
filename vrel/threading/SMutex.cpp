/*
 * Implements both locks, each with a `locked` flag beside the real lock state, which lets a
 * destructor release a lock that is still held.
 */
#include "vrel/threading/SMutex.h"

#include <cerrno>
#include <ctime>

namespace vrel::threading {

SMutexOS::SMutexOS()
{
    pthread_mutex_init(&mutex, nullptr);
}

SMutexOS::~SMutexOS()
{
    if (locked.load(std::memory_order_relaxed)) Unlock();
    pthread_mutex_destroy(&mutex);
}

void SMutexOS::Lock()
{
    int r = pthread_mutex_lock(&mutex);
    if (r != EINVAL && r != EDEADLK) locked.store(true, std::memory_order_relaxed);
}

void SMutexOS::Unlock()
{
    int r = pthread_mutex_unlock(&mutex);
    if (r != EPERM && r != EINVAL) locked.store(false, std::memory_order_relaxed);
}

SMutexID::~SMutexID()
{
    if (locked.load(std::memory_order_relaxed)) counter.fetch_sub(1, std::memory_order_release);
}

void SMutexID::Lock()
{
    // Owned when the value before our increment was 0 or less.
    while (counter.fetch_add(1, std::memory_order_acquire) > 0) {
        counter.fetch_sub(1, std::memory_order_relaxed);
        timespec zero{0, 0};
        nanosleep(&zero, nullptr);
    }
    locked.store(true, std::memory_order_relaxed);
}

void SMutexID::Unlock()
{
    // Cleared before the counter drops, or it could overwrite the next owner's true.
    locked.store(false, std::memory_order_relaxed);
    counter.fetch_sub(1, std::memory_order_release);
}

} // namespace vrel::threading
