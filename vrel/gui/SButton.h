// The push, toggle and trigger button: a label holding a value that mouse clicks change.
#pragma once

#include <memory>

#include "vrel/gui/SIHoverable.h"
#include "vrel/gui/SIValueHolder.h"
#include "vrel/gui/SLabel.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"

namespace vrel::gui {

// Button type bits.
enum : int {
    buttonLeftInert = 0x1, // a left press changes nothing
    buttonPush = 0x2,      // springs back to 0 on release or when the pointer leaves
    buttonNotifyOff = 0x4, // switching off by Toggle notifies
    buttonTrigger = 0x8,   // every press notifies; the value does not stay on
    buttonMenu = 0x10,     // opens and closes the attached menu
    buttonBitmaps = 0x20,  // paints with its two bitmaps
    buttonNotifyOff2 = 0x40,
};

template <bool B>
class SButton;

template <>
class SButton<false> : public SLabel<false>, public SIHoverable, public SIValueHolder<int> {
public:
    SButton(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
            int y, int width, int height, int hostWindow, bool flag);
    ~SButton() override;

    void SetType(int type) override;
    void Reset() override;
    void Toggle() override;
    void ClearState() override;
    void Draw(const Rectangle& r) override;
    void DrawOutlines(const Rectangle& r) override;
    void SetBitmaps(context::SDrawBitmap* up, context::SDrawBitmap* down) override;
    void MouseStateChanged(bool* state, int code) override;
    void Highlight(bool on, int colour, int, int) override;
    void SetLabelColours(int active, int inactive) override;
    int GetLabelColour() override;
    void DrawLabel() override;

    void SetHoverColours(int off, int on) override;
    virtual void SetLabelColourActive(int colour);
    virtual void SetLabelAlternative(const char* text, bool use);
    virtual void SetBitmaps(void* upXpm, void* downXpm, int width, int height);
    // Safe from any thread: the repaint travels as an X event.
    bool SetValue(int v, bool notify) override;
    int GetValue() override;

    int buttonType = buttonPush;
    int labelColourOn = 0;
    Text alternativeText;
    bool useAlternative = false;
    std::unique_ptr<context::SDrawBitmap> upBitmap;
    std::unique_ptr<context::SDrawBitmap> downBitmap;
    std::unique_ptr<context::SDrawMemoryDevice> upDevice;
    std::unique_ptr<context::SDrawMemoryDevice> downDevice;

private:
    // Keeps the bitmaps only when both hold a pixmap.
    void AdoptBitmaps();
    // Asks the server where the pointer is; the edge pixels beyond the
    // client rectangle count as inside.
    void InsideTest();
    void TriggerPress(int button);
    void MenuPress();
};

} // namespace vrel::gui
