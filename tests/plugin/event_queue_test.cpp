// The MIDI ring: its bound, its order across the wrap, and one producer and one consumer thread at once.
#include <gtest/gtest.h>

#include <thread>

#include "plugin/EventQueue.h"

namespace {

// These tests drive an EventQueue with events whose deltaFrames is a running number, so a lost,
// repeated or reordered event shows up as a wrong number at Pop. Two tests work on a single
// thread, filling and draining the ring. The last one pushes and pops from two threads at once.
VstMidiEvent Numbered(int n)
{
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = 24;
    e.deltaFrames = n;
    return e;
}

TEST(EventQueue, HoldsItsCapacityAndDropsWhatComesAfter)
{
    EventQueue q;
    for (int i = 0; i < EventQueue::Capacity; ++i) ASSERT_TRUE(q.Push(Numbered(i)));
    EXPECT_FALSE(q.Push(Numbered(-1)));
    EXPECT_EQ(q.Count(), EventQueue::Capacity);
    VstMidiEvent e;
    ASSERT_TRUE(q.Pop(e));
    EXPECT_EQ(e.deltaFrames, 0);
    EXPECT_TRUE(q.Push(Numbered(EventQueue::Capacity))) << "a popped slot takes the next event";
    // Starts at 1 because 0 was popped above, and ends at Capacity, the late event. The refused -1
    // must not turn up in between.
    for (int i = 1; i <= EventQueue::Capacity; ++i) {
        ASSERT_TRUE(q.Pop(e));
        EXPECT_EQ(e.deltaFrames, i);
    }
    EXPECT_FALSE(q.Pop(e));
    EXPECT_EQ(q.Count(), 0);
}

TEST(EventQueue, KeepsTheOrderAcrossManyWraps)
{
    EventQueue q;
    int pushed = 0;
    int popped = 0;
    VstMidiEvent e;
    // Fill levels that leave the positions at every offset of the ring.
    for (int round = 0; round < 300; ++round) {
        // Stays between 1 and Capacity, and each round drains the ring, so no push here may fail.
        // Round 0 pushes 1 event.
        const int batch = 1 + (round * 37) % EventQueue::Capacity;
        for (int i = 0; i < batch; ++i) ASSERT_TRUE(q.Push(Numbered(pushed++)));
        EXPECT_EQ(q.Count(), batch);
        while (q.Pop(e)) ASSERT_EQ(e.deltaFrames, popped++);
    }
    EXPECT_EQ(popped, pushed);
}

TEST(EventQueue, OneProducerAndOneConsumerThreadSeeEveryEventOnce)
{
    EventQueue q;
    constexpr int Events = 50000;
    std::thread producer([&] {
        // The number advances only after a successful push, so a full ring means a retry, not a
        // gap.
        for (int i = 0; i < Events;)
            if (q.Push(Numbered(i)))
                ++i;
            else
                std::this_thread::yield();
    });
    int next = 0;
    VstMidiEvent e;
    while (next < Events)
        if (q.Pop(e)) {
            ASSERT_EQ(e.deltaFrames, next);
            ASSERT_EQ(e.byteSize, 24);
            ++next;
        } else {
            std::this_thread::yield();
        }
    producer.join();
    EXPECT_FALSE(q.Pop(e));
}

} // namespace
