// The value dial: shows an integer (or its text) and changes it by vertical drag, wheel, middle clicks and Control + press.
#pragma once

#include "vrel/data/datastring.h"
#include "vrel/gui/SControllable.h"

namespace vrel::gui {

template <typename T>
class SDial;

template <>
class SDial<int> : public SControllable<int, false> {
public:
    using ValueText = vrel::data::datastring<8, char>;

    SDial(SGlobals* globals, SControl* parent, int id, const char* name, int style, int x, int y,
          int width, int height, bool labelBackground, bool wholeZone, int hostWindow, int value,
          int min, int max, int def);
    ~SDial() override;

    void Draw(const Rectangle& r) override;
    void DrawOutlines(const Rectangle& r) override;
    void MouseStateChanged(bool* state, int code) override;
    void MousePosChanged(int dx, int dy) override;
    // Stores and repaints; never sends an event. Safe from any thread.
    bool SetValue(int v, bool notify) override;

    virtual void DrawHandle();
    virtual void DrawValue();
    virtual int Value2Index(int v);
    virtual int Index2Value(int index);

    // The text shown for a value: from the active table while the value has
    // an entry there (tables hold valueCount entries from value 0), else the
    // number. The buffer holds the number when one is needed.
    const char* TextFor(int v, char (&number)[16]) const;

    // Set directly by the creator.
    bool useTextTable = false;
    bool useTextTable2 = false;
    ValueText* valueTexts = nullptr;
    ValueText* valueTexts2 = nullptr;
    bool ownsTexts = false;
    bool ownsTexts2 = false;
    int valueCount = 1;
    int initialValue = 0;
    int dragPixels = 5;
    int fineDragPixels = 12;
    bool steppedDrag = true;
    int specialColour = 0;
    int specialValue = 0;
    bool useSpecialColour = false;

private:
    void Step(int dy, int y, int pixels);
};

} // namespace vrel::gui
