/*
 * Splits the seconds for nanosleep, so 1.25 becomes 1 s and 250000000 ns, and after a signal
 * sleeps only the time that remained.
 */
#include "vrel/threading/PreciseSleep.h"

#include <cerrno>
#include <ctime>

namespace vrel::threading {

int PreciseSleep(double seconds)
{
    timespec request;
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - static_cast<double>(request.tv_sec)) * 1e9);
    timespec remaining{};
    int result;
    while ((result = nanosleep(&request, &remaining)) == -1 && errno == EINTR) request = remaining;
    return result;
}

} // namespace vrel::threading
