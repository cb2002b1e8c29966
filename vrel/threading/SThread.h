// A POSIX thread wrapper with the toolkit's priority classes.
#pragma once

#include <pthread.h>

namespace vrel::threading {

// Priority classes of SThread: the middle of the policy's range, or its
// maximum for both high classes; any other class gets its minimum.
enum ThreadPriority : int {
    priorityLow = 0,
    priorityMiddle = 2,
    priorityHigh = 3,
    priorityHighest = 4,
};

class SThread {
public:
    using Routine = void* (*)(void*);

    explicit SThread(int priorityClass = priorityLow);
    ~SThread();
    SThread(const SThread&) = delete;
    SThread& operator=(const SThread&) = delete;

    // Starts a detached thread (or a joinable one, for an owner that must know
    // it has left our code before the module goes); a null routine or argument
    // starts nothing. Returns whether a thread was created.
    bool Start(Routine routine, void* arg, bool joinable = false);
    // Cancels a started thread (deferred: it stops at its next sleep).
    void Cancel();
    void Detach();
    // The routine has ended, or is about to end, by itself: forget the thread
    // without cancelling it, since its id may already be reused.
    void Release();
    static void Sleep(int ms);
    // Sleeps in steps of ms until another thread calls Resume.
    void Wait(int ms);
    void Resume();
    void Finalize();

    // The priority the thread was created with (for the test of the classes).
    static int PriorityFor(int priorityClass, int minimum, int maximum);

    Routine routine = nullptr;
    void* arg = nullptr;
    bool waiting = false;
    int priorityClass = 0;
    bool started = false;
    pthread_t thread{};
};

void ThreadSleep(int ms);

} // namespace vrel::threading
