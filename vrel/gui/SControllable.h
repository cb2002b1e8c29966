// A label that is a value control: ranges, hover outline, handle zone, off-screen buffer and the generic mouse handling.
#pragma once

#include <memory>

#include "vrel/gui/SIControllable.h"
#include "vrel/gui/SIHoverable.h"
#include "vrel/gui/SLabel.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"

namespace vrel::gui {

// Control type bits of value controls.
enum : int {
    controlLabelBackground = 0x2, // the background is painted as a label
    controlBitmaps = 0x4,         // both mode bitmaps exist
    controlWholeZone = 0x8,       // the whole control reacts to the mouse
    controlValueZone = 0x10,      // a value zone was set
};

template <typename T, bool B>
class SControllable;

template <>
class SControllable<int, false>
    : public SLabel<false>, public SIControllable<int>, public SIHoverable {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    SControllable(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                  int x, int y, int width, int height, int hostWindow, bool flag);
    ~SControllable() override;

    void SetType(int type) override;
    void SetBitmaps(context::SDrawBitmap* background, context::SDrawBitmap* handle) override;
    void MouseStateChanged(bool* state, int code) override;
    // Both bases know Reset; for a value control it goes back to the default.
    void Reset() override;

    virtual void SetControlColours(int a, int b, int c, int handle);
    virtual void SetValueColour(int colour);
    virtual int GetValueColour();
    virtual void SetValueFont(context::SDrawFont* font);
    void SetHoverColours(int normal, int hovered) override;
    virtual void SetHandleZone(const Rectangle& zone);
    virtual void SetHandleColours(int handle, int other);
    virtual void SetValueZone(const Rectangle& zone);
    virtual void SetValueOffset(const Point& offset);
    virtual void SetDoubleBuffer();
    virtual void CalcHandleOffset();
    // One step of user input: up or down by amount, within the range; a
    // change repaints and tells the listeners.
    virtual void ValueChange(bool up, int amount);
    virtual void SendControlEvent();

    std::unique_ptr<context::SDrawBitmap> backgroundBitmap;
    std::unique_ptr<context::SDrawBitmap> handleBitmap;
    std::unique_ptr<context::SDrawBitmap> bufferBitmap;
    std::unique_ptr<context::SDrawMemoryDevice> backgroundDevice;
    std::unique_ptr<context::SDrawMemoryDevice> handleDevice;
    std::unique_ptr<context::SDrawMemoryDevice> bufferDevice;
    context::SDrawFont* valueFont = nullptr;
    int valueColour = 0;
    int controlColours[4] = {};
    int controlType = 0;
    Size bufferSize;
    Rectangle handleRect{0, 0, 0, 0};
    // Edges included.
    Rectangle handleZone{0, 0, 0, 0};
    Rectangle valueZone{0, 0, 0, 0};
    // The pointer at the last press in the zone, in this window's
    // coordinates; pressY also follows every drag step.
    int pressX = 0;
    int pressY = 0;
    Point valueOffset{0, 0};

protected:
    int HandleColour() const { return controlColours[3]; }
    void MakeBuffer(int width, int height);
    // Whether the last press lay in the handle zone; p gets its position.
    bool PressInZone(Point& p) const;
};

} // namespace vrel::gui
