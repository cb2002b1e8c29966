#include "vrel/threading/SIdleRegistry.h"

#include <algorithm>
#include <chrono>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "vrel/threading/Relaxed.h"

namespace vrel::threading {

SIdleRegistry& SIdleRegistry::Instance()
{
    static SIdleRegistry registry;
    return registry;
}

SIdleRegistry::~SIdleRegistry()
{
    StopThread();
    if (wakeFd >= 0) close(wakeFd);
}

void SIdleRegistry::Watch(int fd)
{
    std::lock_guard lock(mutex);
    if (fd < 0) return;
    if (wakeFd < 0) wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ++watchers;
    watchedFd = fd;
    Wake();
}

void SIdleRegistry::Unwatch()
{
    std::lock_guard lock(mutex);
    if (watchers > 0 && --watchers == 0) watchedFd = -1;
    Wake();
}

void SIdleRegistry::Wake()
{
    // Both ways the thread may be sleeping: on the condition while nothing is
    // watched, in the poll while something is.
    woken = true;
    changed.notify_all();
    if (wakeFd < 0) return;
    const eventfd_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof one);
}

void SIdleRegistry::Sleep(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Run>& self,
                          std::chrono::steady_clock::time_point until)
{
    const int fd = watchedFd;
    const int wake = wakeFd;
    if (fd < 0 || wake < 0) {
        changed.wait_until(lock, until, [&] { return self->stop || woken; });
        woken = false;
        return;
    }
    woken = false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || self->stop) return;
    // Outside the lock: Add, Remove and Stop must not wait for the poll.
    lock.unlock();
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    poll(fds, 2, static_cast<int>(left.count()));
    if (fds[1].revents & POLLIN) {
        eventfd_t drained = 0;
        [[maybe_unused]] const ssize_t n = read(wake, &drained, sizeof drained);
    }
    lock.lock();
    // A connection that is gone stays readable: back to the periods alone.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && watchedFd == fd) watchedFd = -1;
}

void SIdleRegistry::Add(SIdleData entry)
{
    std::lock_guard lock(mutex);
    if (std::find(idledata.begin(), idledata.end(), entry) == idledata.end())
        idledata.push_back(entry);
    if (!idletimerrunning) StartLocked();
}

void SIdleRegistry::Forget(SIdleData entry)
{
    std::lock_guard lock(mutex);
    auto it = std::find(idledata.begin(), idledata.end(), entry);
    if (it != idledata.end()) idledata.erase(it);
}

void SIdleRegistry::Remove(SIdleData entry)
{
    std::unique_lock lock(mutex);
    auto it = std::find(idledata.begin(), idledata.end(), entry);
    if (it != idledata.end()) idledata.erase(it);
    if (OnIdleThread()) return;
    changed.wait(lock, [&] { return !calling || !(current == entry); });
}

std::size_t SIdleRegistry::Count()
{
    std::lock_guard lock(mutex);
    return idledata.size();
}

bool SIdleRegistry::Running()
{
    std::lock_guard lock(mutex);
    return idletimerrunning;
}

void SIdleRegistry::AttachTimer(int period)
{
    std::lock_guard lock(mutex);
    ++timers;
    periodMs = period;
    if (!idletimerrunning) StartLocked();
}

void SIdleRegistry::DetachTimer()
{
    std::unique_lock lock(mutex);
    if (timers > 0) --timers;
    if (idletimerrunning && timers == 0 && idledata.empty()) StopLocked(lock);
}

void SIdleRegistry::StartLocked()
{
    auto next = std::make_shared<Run>();
    next->periodMs = periodMs;
    auto* start = new Start{this, next};
    if (!idlethread.Start(&SIdleRegistry::Routine, start, true)) {
        delete start;
        return;
    }
    run = next;
    idletimerrunning = true;
}

void SIdleRegistry::StopThread()
{
    std::unique_lock lock(mutex);
    if (idletimerrunning) StopLocked(lock);
}

void SIdleRegistry::StopLocked(std::unique_lock<std::mutex>& lock)
{
    const bool fromIdleThread = OnIdleThread();
    const bool started = idlethread.started;
    const pthread_t thread = idlethread.thread;
    std::shared_ptr<Run> stopping = run;
    run.reset();
    idletimerrunning = false;
    // The routine ends by itself once it sees the flag; cancelling it could
    // cut a callback off in the middle of drawing.
    idlethread.Release();
    if (stopping) {
        stopping->stop = true;
        changed.notify_all();
        Wake();
    }
    if (!started) return;
    if (fromIdleThread || !stopping) {
        pthread_detach(thread);
        return;
    }
    changed.wait(lock, [&] { return stopping->exited; });
    // Joined, not only seen to finish: an unload right after this must not
    // unmap the last instructions the thread still runs on its way out.
    lock.unlock();
    pthread_join(thread, nullptr);
    lock.lock();
}

bool SIdleRegistry::OnIdleThread() const
{
    return run && run->selfKnown && pthread_equal(run->self, pthread_self());
}

void* SIdleRegistry::Routine(void* arg)
{
    std::unique_ptr<Start> start(static_cast<Start*>(arg));
    start->registry->Loop(start->run);
    return nullptr;
}

void SIdleRegistry::Loop(const std::shared_ptr<Run>& self)
{
    std::unique_lock lock(mutex);
    self->self = pthread_self();
    self->selfKnown = true;
    const auto period = std::chrono::milliseconds(self->periodMs);
    auto next = std::chrono::steady_clock::now();
    while (!self->stop) {
        // A pass woken early by input keeps the periods' own beat.
        const auto now = std::chrono::steady_clock::now();
        if (now >= next) next = now + period;
        // By index, re-reading the size after every call: callbacks may add
        // or remove entries.
        for (std::size_t i = 0; !self->stop && i < idledata.size(); ++i) {
            SIdleData entry = idledata[i];
            if (!entry.fn) continue;
            void (*fn)(void*) = relaxedLoad(*entry.fn);
            if (!fn) continue;
            current = entry;
            calling = true;
            lock.unlock();
            fn(entry.arg);
            lock.lock();
            calling = false;
            changed.notify_all();
        }
        Sleep(lock, self, next);
    }
    self->exited = true;
    changed.notify_all();
}

} // namespace vrel::threading
