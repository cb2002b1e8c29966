// Base plug-in class: owns the effect record and routes the classic opcodes to virtual operations.
#pragma once

#include "vst/aeffect.h"

// A forward declaration is enough, since this header only stores and returns the pointer.
class AEffEditor;

// Derived classes override the virtual operations and, usually in their constructor, call the
// protected setters to describe themselves in the record. The host reaches the object only through
// that record, so the object has to live until effClose arrives.
class AudioEffect {
public:
    AudioEffect(audioMasterCallback audioMaster, int32 numPrograms, int32 numParams);
    virtual ~AudioEffect();
    // A copied record would still carry the first object's address in its object field, and host
    // calls would go to the wrong instance.
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // effClose deletes the object: nothing may touch it after that answer.
    virtual intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    // An override that does not call this version leaves getSampleRate at its old value; the same
    // holds for setBlockSize and getBlockSize.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32 size) { blockSize = size; }

    virtual void process(float** inputs, float** outputs, int32 frames);
    virtual void processReplacing(float** inputs, float** outputs, int32 frames);

    // getProgram reads what this stores, so a class that keeps its program elsewhere must override
    // both.
    virtual void setProgram(int32 program) { curProgram = program; }
    virtual int32 getProgram() { return curProgram; }
    // Text operations get a zeroed buffer of kTextStageSize bytes; the layer
    // copies the result into the host's buffer within the promised size.
    virtual void setProgramName(char*) {}
    virtual void getProgramName(char* name) { name[0] = 0; }

    // Called directly for host changes, without a callback to the host. Changes that start in the
    // plug-in go through setParameterAutomated instead.
    virtual void setParameter(int32, float) {}
    virtual float getParameter(int32) { return 0.0f; }
    // setParameter, then tells the host (automate) with the same index and value.
    virtual void setParameterAutomated(int32 index, float value);
    virtual void getParameterLabel(int32, char* label) { label[0] = 0; }
    virtual void getParameterDisplay(int32, char* text) { text[0] = 0; }
    virtual void getParameterName(int32, char* text) { text[0] = 0; }

    // Stores the address of the plug-in's own chunk memory in *data; answers its size.
    virtual int32 getChunk(void** data, bool isPreset = false);
    virtual int32 setChunk(void* data, int32 size, bool isPreset = false);

    // This is the pointer to hand to the host. It points into the object and dies with it.
    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() const { return installedEditor; }
    audioMasterCallback getAudioMaster() const { return audioMaster; }
    float getSampleRate() const { return sampleRate; }
    int32 getBlockSize() const { return blockSize; }
    int32 getNumPrograms() const { return numPrograms; }
    int32 getNumParams() const { return numParams; }

    // Gives null for a null record or an empty object field; the static functions then do nothing
    // or answer 0.
    static AudioEffect* FromEffect(AEffect* e)
    {
        return e ? static_cast<AudioEffect*>(e->object) : nullptr;
    }

protected:
    void setEditor(AEffEditor* e);
    void setUniqueID(int32 id) { cEffect.uniqueID = id; }
    void setNumInputs(int32 n) { cEffect.numInputs = n; }
    void setNumOutputs(int32 n) { cEffect.numOutputs = n; }
    void setFlag(int32 flag, bool on);
    // Like the other flag setters below, this only changes what the record announces. The matching
    // behaviour has to come from the overridden methods.
    void canProcessReplacing(bool on = true) { setFlag(effFlagsCanReplacing, on); }
    void canMono(bool on = true) { setFlag(effFlagsCanMono, on); }
    void programsAreChunks(bool on = true) { setFlag(effFlagsProgramChunks, on); }
    void hasVu(bool on = true) { setFlag(effFlagsHasVu, on); }
    void hasClip(bool on = true) { setFlag(effFlagsHasClip, on); }
    void isSynth(bool on = true) { setFlag(effFlagsIsSynth, on); }
    void noTail(bool on = true) { setFlag(effFlagsNoSoundInStop, on); }
    void setInitialDelay(int32 frames) { cEffect.initialDelay = frames; }

    // Answers 0 when there is no host callback, so callers cannot tell that case from a host
    // answering 0.
    intptr callHost(int32 opcode, int32 index = 0, intptr value = 0, void* ptr = nullptr,
                    float opt = 0.0f);

    // Stands until the host sends effSetSampleRate; blockSize likewise waits for effSetBlockSize.
    float sampleRate = 44100.0f;
    int32 blockSize = 1024;
    // Set once from the constructor argument, which also goes into the record. Changing one later
    // does not change the other.
    int32 numPrograms;
    int32 numParams;
    int32 curProgram = 0;
    audioMasterCallback audioMaster;
    // Null means no editor, and the edit opcodes then answer 0. Change it through setEditor so
    // that the record's flag stays in step.
    AEffEditor* installedEditor = nullptr;
    AEffect cEffect;

private:
    static intptr DispatchEffect(AEffect* e, int32 opcode, int32 index, intptr value, void* ptr,
                                 float opt);
    static void ProcessEffect(AEffect* e, float** inputs, float** outputs, int32 frames);
    static void ProcessReplacingEffect(AEffect* e, float** inputs, float** outputs, int32 frames);
    static void SetParameterEffect(AEffect* e, int32 index, float value);
    static float GetParameterEffect(AEffect* e, int32 index);
};
