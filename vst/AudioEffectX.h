// Plug-in class of interface generation 2.3: events, identity, capabilities and host requests.
#pragma once

#include "vst/AudioEffect.h"

// A plug-in derives from this class and overrides only the queries it supports; the defaults
// answer no, zero or empty, apart from automation, category and interface version.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams);

    // An override in a derived class should pass unhandled opcodes on to this one, which in turn
    // passes them to AudioEffect.
    intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) override;

    // The list belongs to the caller; numEvents gives its length, not the two declared slots.
    virtual int32 processEvents(VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(int32) { return true; }
    virtual bool string2parameter(int32, char*) { return false; }
    virtual bool getProgramNameIndexed(int32 category, int32 index, char* text);
    virtual bool getInputProperties(int32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(int32, VstPinProperties*) { return false; }
    virtual int32 getPlugCategory();
    virtual bool setBypass(bool) { return false; }
    // The buffer for this and the two methods below holds kTextStageSize bytes, but the host
    // receives 31 characters here and 63 for the others.
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual int32 getVendorVersion() { return 0; }
    virtual intptr vendorSpecific(int32, intptr, void*, float) { return 0; }
    virtual int32 canDo(char*) { return 0; }
    virtual int32 getGetTailSize() { return 0; }
    // 2300 stands for interface generation 2.3.
    virtual int32 getVstVersion() { return 2300; }
    virtual int32 getNumMidiInputChannels() { return 0; }
    virtual int32 getNumMidiOutputChannels() { return 0; }

    // Requests to the host.
    virtual bool sendVstEventsToHost(VstEvents* events);
    virtual bool sizeWindow(int32 width, int32 height);
    // 1 yes, 0 don't know, -1 no.
    virtual int32 canHostDo(char* text);
    // `text` must hold kVendorTextSize / kProductTextSize bytes.
    virtual bool getHostVendorString(char* text);
    virtual bool getHostProductString(char* text);
    virtual int32 getHostVendorVersion();
    // The filter is sent in the value argument, and the host's answer is dropped.
    virtual void wantEvents(int32 filter = 1);
};
