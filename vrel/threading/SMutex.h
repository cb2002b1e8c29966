// The two lock classes: a POSIX mutex and a spinning lock on an atomic counter.
#pragma once

#include <atomic>
#include <pthread.h>

namespace vrel::threading {

class SMutexBase {
public:
    virtual ~SMutexBase() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// A plain non-recursive mutex with default attributes.
class SMutexOS : public SMutexBase {
public:
    SMutexOS();
    ~SMutexOS() override;
    SMutexOS(const SMutexOS&) = delete;
    SMutexOS& operator=(const SMutexOS&) = delete;

    void Lock() override;
    void Unlock() override;
    bool IsLocked() const { return locked.load(std::memory_order_relaxed); }

private:
    pthread_mutex_t mutex;
    std::atomic<bool> locked{false};
};

// Spins on an atomic counter, yielding with a zero-length sleep; for short
// critical sections only. Not recursive, no owner check.
class SMutexID : public SMutexBase {
public:
    SMutexID() = default;
    ~SMutexID() override;
    SMutexID(const SMutexID&) = delete;
    SMutexID& operator=(const SMutexID&) = delete;

    void Lock() override;
    void Unlock() override;
    bool IsLocked() const { return locked.load(std::memory_order_relaxed); }
    int Counter() const { return counter.load(std::memory_order_relaxed); }

private:
    std::atomic<int> counter{0};
    std::atomic<bool> locked{false};
};

// Holds a lock for one scope.
class SLockGuard {
public:
    explicit SLockGuard(SMutexBase& m) : mutex(m) { mutex.Lock(); }
    ~SLockGuard() { mutex.Unlock(); }
    SLockGuard(const SLockGuard&) = delete;
    SLockGuard& operator=(const SLockGuard&) = delete;

private:
    SMutexBase& mutex;
};

} // namespace vrel::threading
