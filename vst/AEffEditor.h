// Base of the plug-in's editor, with three indexed-refresh operations beyond the classic class.
#pragma once

#include "vst/aeffect.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual bool getRect(ERect** rect)
    {
        if (rect) *rect = nullptr;
        return false;
    }
    virtual bool open(void* ptr)
    {
        systemHandle = ptr;
        return false;
    }
    virtual void close() { systemHandle = nullptr; }
    virtual void idle() {}
    virtual void update() {}
    virtual void postUpdate() { fullRefreshPending = 1; }
    virtual void updateIndexed() {}
    virtual void postUpdateIndexed(long) {}
    virtual void updateAtIndex(long) {}
    virtual int32 onKeyDown(VstKeyCode&) { return -1; }
    virtual int32 onKeyUp(VstKeyCode&) { return -1; }
    virtual int32 setKnobMode(int) { return 0; }
    virtual bool onWheel(float) { return false; }

    void* systemHandle = nullptr;
    AudioEffect* effect;
    // Written by the engine's threads, read by the editor's idle pass.
    int fullRefreshPending = 0;
};
