// A ring of 256 MIDI event records with one producer and one consumer thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "vst/aeffect.h"

static_assert(sizeof(VstMidiEvent) == 32);

class EventQueue {
public:
    static constexpr int Capacity = 256;
    static_assert((Capacity & (Capacity - 1)) == 0, "positions wrap by masking");

    // Producer side: copies the event in, or drops it when the ring is full.
    bool Push(const VstMidiEvent& event)
    {
        const std::uint32_t w = written.load(std::memory_order_relaxed);
        if (w - read.load(std::memory_order_acquire) >= Capacity) return false;
        slots[w & (Capacity - 1)] = event;
        // Published only once the slot is written.
        written.store(w + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: takes the oldest event, false when empty.
    bool Pop(VstMidiEvent& event)
    {
        const std::uint32_t r = read.load(std::memory_order_relaxed);
        if (written.load(std::memory_order_acquire) == r) return false;
        event = slots[r & (Capacity - 1)];
        // The slot is free for the producer only once it has been read.
        read.store(r + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: true when Pop would find nothing.
    bool Empty() const
    {
        return written.load(std::memory_order_acquire) == read.load(std::memory_order_relaxed);
    }

    // Exact on the producer's or the consumer's thread; from a third thread
    // a value the ring had a moment ago.
    int Count() const
    {
        const std::uint32_t r = read.load(std::memory_order_acquire);
        const std::uint32_t n = written.load(std::memory_order_acquire) - r;
        return n > Capacity ? Capacity : static_cast<int>(n);
    }

private:
    VstMidiEvent slots[Capacity] = {};
    // Events pushed and popped so far, wrapping at 2^32; each is written by
    // one side only, so neither needs a read-modify-write. Their difference
    // is the count. Apart by a cache line, so that the two threads do not
    // pass one line to and fro.
    alignas(64) std::atomic<std::uint32_t> written{0}; // owned by the producer
    alignas(64) std::atomic<std::uint32_t> read{0};    // owned by the consumer
};
