// A ring of 256 MIDI event records with one producer and one consumer thread.
#pragma once

#include <atomic>

#include "vst/aeffect.h"

static_assert(sizeof(VstMidiEvent) == 32);

class EventQueue {
public:
    static constexpr int Capacity = 256;

    // Producer side: copies the event in, or drops it when the ring is full.
    bool Push(const VstMidiEvent& event)
    {
        if (count.load(std::memory_order_acquire) >= capacity) return false;
        slots[writePos] = event;
        writePos = (writePos + 1) % capacity;
        // Published only once the slot is written.
        count.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }

    // Consumer side: takes the oldest event, false when empty.
    bool Pop(VstMidiEvent& event)
    {
        if (count.load(std::memory_order_acquire) <= 0) return false;
        event = slots[readPos];
        readPos = (readPos + 1) % capacity;
        // The slot is free for the producer only once it has been read.
        count.fetch_sub(1, std::memory_order_acq_rel);
        return true;
    }

    int Count() const { return count.load(std::memory_order_acquire); }

private:
    VstMidiEvent slots[Capacity] = {};
    int writePos = 0; // owned by the producer
    int readPos = 0;  // owned by the consumer
    const int capacity = Capacity;
    std::atomic<int> count{0};
};
