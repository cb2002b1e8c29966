// A real-time clock for hosts on a machine without /dev/rtc: preloaded, it
// answers open("/dev/rtc") with a timerfd and plays the RTC's periodic
// interrupt on it (rate, on and off, and reads that count the ticks).
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// One clock at a time, as the device allows.
std::atomic<int> clockFd{-1};
// Ticks per second, read by Arm whenever the ticks are switched on; 1024 holds until a client sets
// another.
std::atomic<unsigned long> rate{1024};

// Looks the symbol up past this library. Calling close or read by its plain name here would land
// in the overrides below and recurse.
template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool IsRtc(const char* path)
{
    return path && (std::strcmp(path, "/dev/rtc") == 0 || std::strcmp(path, "/dev/rtc0") == 0);
}

int OpenClock()
{
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (fd < 0) return -1;
    int expected = -1;
    // Claims the single slot atomically, so of two racing opens one gets the clock and the other
    // EBUSY. The loser's timer is closed first and errno set afterwards, as close may change
    // errno.
    if (!clockFd.compare_exchange_strong(expected, fd)) {
        Next<int (*)(int)>("close")(fd);
        errno = EBUSY;
        return -1;
    }
    return fd;
}

void Arm(int fd, bool on)
{
    // An all-zero setting disarms the timer, which is how the ticks are switched off.
    itimerspec ticks{};
    if (on) {
        // At a rate of 1024 the period is 1000000000 / 1024 = 976562 ns. It goes into it_value as
        // well, since a zero first expiry would leave the timer disarmed.
        const long period = 1000000000L / long(rate.load() ? rate.load() : 1);
        ticks.it_interval.tv_nsec = period;
        ticks.it_value.tv_nsec = period;
    }
    timerfd_settime(fd, 0, &ticks, nullptr);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...)
{
    if (IsRtc(path)) return OpenClock();
    va_list args;
    va_start(args, flags);
    const mode_t mode = va_arg(args, mode_t);
    va_end(args);
    return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...)
{
    if (IsRtc(path)) return OpenClock();
    va_list args;
    va_start(args, flags);
    const mode_t mode = va_arg(args, mode_t);
    va_end(args);
    return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int dir, const char* path, int flags, ...)
{
    // Both recognised paths are absolute, so `dir` has no bearing on the match.
    if (IsRtc(path)) return OpenClock();
    va_list args;
    va_start(args, flags);
    const mode_t mode = va_arg(args, mode_t);
    va_end(args);
    return Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

__attribute__((visibility("default"))) int close(int fd)
{
    int expected = fd;
    // The slot is freed before the descriptor: once closed, its number may be given to another
    // file, which would then be taken for the clock.
    if (fd >= 0) clockFd.compare_exchange_strong(expected, -1);
    return Next<int (*)(int)>("close")(fd);
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    // While no clock is open clockFd is -1, so without the test for negative values a call on fd
    // -1 would be answered as the clock.
    if (fd < 0 || fd != clockFd.load())
        return Next<int (*)(int, unsigned long, ...)>("ioctl")(fd, request, arg);
    switch (request) {
    case RTC_IRQP_SET:
        // The rate travels in the argument itself, not behind a pointer. It is only stored here; a
        // running timer keeps its period until the next RTC_PIE_ON.
        rate = reinterpret_cast<unsigned long>(arg);
        return 0;
    case RTC_IRQP_READ:
        *static_cast<unsigned long*>(arg) = rate;
        return 0;
    case RTC_PIE_ON:
        Arm(fd, true);
        return 0;
    case RTC_PIE_OFF:
        Arm(fd, false);
        return 0;
    default:
        errno = EINVAL;
        return -1;
    }
}

// The RTC hands back one unsigned long: the interrupts since the last read
// above the low byte, the periodic flag in it.
__attribute__((visibility("default"))) ssize_t read(int fd, void* buffer, size_t size)
{
    auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    if (fd < 0 || fd != clockFd.load() || size < sizeof(unsigned long))
        return next(fd, buffer, size);
    std::uint64_t ticks = 0;
    const ssize_t got = next(fd, &ticks, sizeof ticks);
    // Errors, such as EAGAIN on a non-blocking descriptor, pass through with errno untouched.
    if (got != ssize_t(sizeof ticks)) return got;
    // Three ticks since the last read give 0x300 | 0x40 | 0x80 = 0x3C0.
    const unsigned long word = (static_cast<unsigned long>(ticks) << 8) | RTC_PF | RTC_IRQF;
    std::memcpy(buffer, &word, sizeof word);
    return sizeof word;
}

} // extern "C"
