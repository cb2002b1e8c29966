// The interface layer routes each dispatcher opcode to its operation with the right arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "vst/AEffEditor.h"
#include "vst/AudioEffectX.h"

namespace {

// The latest noted operation, shared by Probe and its Editor. Each note overwrites the one before,
// so a dispatch that reached two noting operations would show only the last.
std::string lastCall;
// Kept outside the object so that it can still be read after the destructor has set it.
bool deleted = false;

void Note(const std::string& call)
{
    lastCall = call;
}

// Writes the arguments it receives into the note, so that a test can see which dispatcher argument
// ended up in which parameter.
class Editor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    bool getRect(ERect** rect) override
    {
        // Static, because the caller gets a pointer to it and reads it after the call has
        // returned.
        static ERect r{1, 2, 3, 4};
        *rect = &r;
        Note("getRect");
        return true;
    }
    bool open(void* ptr) override
    {
        // The pointer is noted as a decimal number: 0x1234 becomes "open 4660".
        Note("open " + std::to_string(reinterpret_cast<intptr>(ptr)));
        return true;
    }
    void close() override { Note("close"); }
    void idle() override { Note("idle"); }
    int32 onKeyDown(VstKeyCode& k) override
    {
        Note("keyDown " + std::to_string(k.character) + " " + std::to_string(k.virt) + " "
             + std::to_string(k.modifier));
        return 1;
    }
    int32 onKeyUp(VstKeyCode& k) override
    {
        Note("keyUp " + std::to_string(k.character));
        // Unlike onKeyDown's 1, which comes back as 1, this -1 is expected to reach the host as 0.
        return -1;
    }
    int32 setKnobMode(int mode) override
    {
        Note("knobMode " + std::to_string(mode));
        return 1;
    }
};

class Probe : public AudioEffectX {
public:
    // Four programs and three parameters, without a host callback. Setting the editor and calling
    // isSynth() account for the two flags that the record test expects.
    Probe() : AudioEffectX(nullptr, 4, 3)
    {
        setEditor(new Editor(this));
        isSynth();
    }
    ~Probe() override
    {
        // The editor made in the constructor is freed here, before the base class is destroyed.
        delete getEditor();
        deleted = true;
    }
    void open() override { Note("open"); }
    void close() override { Note("close"); }
    void suspend() override { Note("suspend"); }
    void resume() override { Note("resume"); }
    void setSampleRate(float rate) override
    {
        Note("setSampleRate " + std::to_string(static_cast<int>(rate)));
    }
    void setBlockSize(int32 size) override { Note("setBlockSize " + std::to_string(size)); }
    void setProgram(int32 p) override { Note("setProgram " + std::to_string(p)); }
    // Makes no note, so its row in the table expects the answer 3 together with an empty call.
    int32 getProgram() override { return 3; }
    void setProgramName(char* name) override { Note(std::string("setProgramName ") + name); }
    void getProgramName(char* name) override { std::strcpy(name, "prog"); }
    void getParameterLabel(int32 i, char* t) override { std::sprintf(t, "L%d", i); }
    void getParameterDisplay(int32 i, char* t) override { std::sprintf(t, "D%d", i); }
    void getParameterName(int32 i, char* t) override { std::sprintf(t, "N%d", i); }
    int32 getChunk(void** data, bool isPreset) override
    {
        static char chunk[10];
        *data = chunk;
        // The two sizes differ so that the answer alone shows whether isPreset arrived: 5 for a
        // program, 10 for the bank.
        return isPreset ? 5 : 10;
    }
    int32 setChunk(void*, int32 size, bool isPreset) override
    {
        Note("setChunk " + std::to_string(size) + (isPreset ? " program" : " bank"));
        return 1;
    }
    int32 processEvents(VstEvents* e) override
    {
        Note("processEvents " + std::to_string(e->numEvents));
        return 1;
    }
    bool getProgramNameIndexed(int32 category, int32 index, char* text) override
    {
        // The text is written even for an index that is then refused: index 4 still gets its
        // "P4c..." text, but the answer is false.
        std::sprintf(text, "P%dc%d", index, category);
        return index < 4;
    }
    // strcpy returns its destination, which is not null here, so the result converts to true. The
    // next two operations do the same.
    bool getEffectName(char* t) override { return std::strcpy(t, "effect"); }
    bool getVendorString(char* t) override { return std::strcpy(t, "vendor"); }
    bool getProductString(char* t) override { return std::strcpy(t, "product"); }
    int32 getVendorVersion() override { return 77; }
    // The refusal is -1 and not 0, so the test also sees that a negative answer keeps its sign on
    // the way to the host.
    int32 canDo(char* t) override { return std::strcmp(t, "yes") == 0 ? 1 : -1; }
};

// Calls the object as a host does, through the function pointer in its AEffect record and not
// through the C++ class.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        probe = new Probe;
        effect = probe->getAeffect();
        lastCall.clear();
    }
    void TearDown() override
    {
        // probe is null when the test has already had the object deleted through effClose; a
        // second delete would free it twice.
        if (probe) delete probe;
    }
    intptr Call(int32 opcode, int32 index = 0, intptr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string Text(int32 opcode, int32 index = 0, intptr value = 0)
    {
        // Zeroed first, so an opcode that writes nothing yields an empty string and not leftover
        // stack bytes.
        char buffer[256] = {};
        Call(opcode, index, value, buffer);
        return buffer;
    }

    Probe* probe = nullptr;
    AEffect* effect = nullptr;
};

} // namespace

TEST_F(Dispatcher, RecordPointsBackToTheObject)
{
    EXPECT_EQ(effect->object, probe);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 4);
    EXPECT_EQ(effect->numParams, 3);
    // Compares the whole word, so a further flag set by the base class would fail here too.
    EXPECT_EQ(effect->flags, effFlagsHasEditor | effFlagsIsSynth);
    for (std::size_t i = 0; i < sizeof effect->future; ++i) ASSERT_EQ(effect->future[i], 0);
}

TEST_F(Dispatcher, RoutesOperationsWithTheirArguments)
{
    char name[] = "new name";
    // The count says two events while the pointers are null; that is enough because processEvents
    // in Probe reads only numEvents.
    VstEvents events{2, 0, {nullptr, nullptr}};
    char chunk[4];
    // One dispatch and what must come of it: answer is the value returned to the host, call the
    // note left behind. An empty call means that no noting operation may run, as for 12345, which
    // no operation answers and which must give 0.
    struct Case {
        int32 opcode;
        int32 index;
        intptr value;
        void* ptr;
        float opt;
        intptr answer;
        const char* call;
    } cases[] = {
        {effOpen, 0, 0, nullptr, 0, 0, "open"},
        {effSetProgram, 0, 2, nullptr, 0, 0, "setProgram 2"},
        {effGetProgram, 0, 0, nullptr, 0, 3, ""},
        {effSetProgramName, 0, 0, name, 0, 0, "setProgramName new name"},
        {effSetSampleRate, 0, 0, nullptr, 48000.0f, 0, "setSampleRate 48000"},
        {effSetBlockSize, 0, 512, nullptr, 0, 0, "setBlockSize 512"},
        {effMainsChanged, 0, 1, nullptr, 0, 0, "resume"},
        {effMainsChanged, 0, 0, nullptr, 0, 0, "suspend"},
        {effSetChunk, 1, 188, chunk, 0, 1, "setChunk 188 program"},
        {effSetChunk, 0, 24064, chunk, 0, 1, "setChunk 24064 bank"},
        {effProcessEvents, 0, 0, &events, 0, 1, "processEvents 2"},
        {effEditOpen, 0, 0, reinterpret_cast<void*>(intptr{0x1234}), 0, 1, "open 4660"},
        {effEditClose, 0, 0, nullptr, 0, 0, "close"},
        {effEditIdle, 0, 0, nullptr, 0, 0, "idle"},
        {effEditKeyDown, 65, 3, nullptr, 4.0f, 1, "keyDown 65 3 4"},
        {effEditKeyUp, 66, 0, nullptr, 0, 0, "keyUp 66"},
        {effSetEditKnobMode, 0, 2, nullptr, 0, 1, "knobMode 2"},
        {effGetVendorVersion, 0, 0, nullptr, 0, 77, ""},
        {effGetVstVersion, 0, 0, nullptr, 0, 2300, ""},
        {effGetPlugCategory, 0, 0, nullptr, 0, kPlugCategSynth, ""},
        {effIdentify, 0, 0, nullptr, 0, FourCharCode('N', 'v', 'E', 'f'), ""},
        {effCanBeAutomated, 1, 0, nullptr, 0, 1, ""},
        {effGetTailSize, 0, 0, nullptr, 0, 0, ""},
        {effGetNumMidiInputChannels, 0, 0, nullptr, 0, 0, ""},
        {effStartProcess, 0, 0, nullptr, 0, 0, ""},
        {effSetProcessPrecision, 0, 1, nullptr, 0, 0, ""},
        {12345, 0, 0, nullptr, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // Cleared for every row; otherwise the note of the row before would still be there when a
        // row expects an empty one.
        lastCall.clear();
        EXPECT_EQ(Call(c.opcode, c.index, c.value, c.ptr, c.opt), c.answer)
            << "opcode " << c.opcode;
        EXPECT_EQ(lastCall, c.call) << "opcode " << c.opcode;
    }
}

TEST_F(Dispatcher, TextRequestsFillTheHostsBuffer)
{
    EXPECT_EQ(Text(effGetProgramName), "prog");
    EXPECT_EQ(Text(effGetParamLabel, 2), "L2");
    EXPECT_EQ(Text(effGetParamDisplay, 1), "D1");
    EXPECT_EQ(Text(effGetParamName, 0), "N0");
    // The program index travels in index and the category in value, so 3 and 1 come out as "P3c1".
    EXPECT_EQ(Text(effGetProgramNameIndexed, 3, 1), "P3c1");
    EXPECT_EQ(Text(effGetEffectName), "effect");
    EXPECT_EQ(Text(effGetVendorString), "vendor");
    EXPECT_EQ(Text(effGetProductString), "product");
    char buffer[32];
    // The probe accepts indexes below 4, so 3 and 4 test both sides of the limit.
    EXPECT_EQ(Call(effGetProgramNameIndexed, 3, 0, buffer), 1);
    EXPECT_EQ(Call(effGetProgramNameIndexed, 4, 0, buffer), 0);
    char yes[] = "yes", no[] = "no";
    EXPECT_EQ(Call(effCanDo, 0, 0, yes), 1);
    EXPECT_EQ(Call(effCanDo, 0, 0, no), -1);
}

TEST_F(Dispatcher, ChunkRequestsHandOutTheObjectsMemory)
{
    void* data = nullptr;
    // index selects the kind of chunk: 1 asks for the current program, 0 for the whole bank.
    EXPECT_EQ(Call(effGetChunk, 1, 0, &data), 5);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(Call(effGetChunk, 0, 0, &data), 10);
}

TEST_F(Dispatcher, EditGetRectAsksTheEditor)
{
    ERect* rect = nullptr;
    EXPECT_EQ(Call(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // right is the last field of the probe's {1, 2, 3, 4}, hence 4.
    EXPECT_EQ(rect->right, 4);
}

TEST_F(Dispatcher, CloseDeletesTheObjectAfterItsClose)
{
    // Destructors of probes from earlier tests have set this already, so it has to be reset for
    // the check to mean anything.
    deleted = false;
    EXPECT_EQ(Call(effClose), 1);
    EXPECT_EQ(lastCall, "close");
    EXPECT_TRUE(deleted);
    // The object is gone, and TearDown must not delete it again.
    probe = nullptr;
}

TEST(EditorBase, DefaultsOfTheExtraOperations)
{
    AEffEditor editor(nullptr);
    // Starts as a non-null pointer that is not dereferenced, so the null found afterwards proves
    // that getRect wrote it.
    ERect* rect = reinterpret_cast<ERect*>(&editor);
    EXPECT_FALSE(editor.getRect(&rect));
    EXPECT_EQ(rect, nullptr);
    VstKeyCode key{};
    EXPECT_EQ(editor.onKeyDown(key), -1);
    EXPECT_EQ(editor.onKeyUp(key), -1);
    EXPECT_EQ(editor.setKnobMode(1), 0);
    EXPECT_FALSE(editor.onWheel(1.0f));
    editor.postUpdate();
    EXPECT_EQ(editor.fullRefreshPending, 1);
    // These three calls have no result to check; they only have to return on an editor that has no
    // effect.
    editor.postUpdateIndexed(3);
    editor.updateIndexed();
    editor.updateAtIndex(3);
}
