// The drawing context of a control: colour roles, GC state and every drawing operation.
#pragma once

#include <X11/Xlib.h>

#include "vrel/data/datastring.h"
#include "vrel/math/geom.h"
#include "vrel/threading/SMutex.h"

class SGlobals;

namespace vrel::gui {
class SControl;
}

namespace vrel::gui::context {

// Only pointers to these types appear below, so declarations are enough here; code that uses their
// members includes their headers.
class SDrawDevice;
class SDrawPen;
class SDrawBrush;
class SDrawFont;
class SDrawBitmap;
class SDrawBitmapMask;
class SDrawPath;
class SDrawImage;

// Alignment bits of DrawLabel; no bit on an axis centres on it.
enum : int {
    // One bit per side, so a horizontal and a vertical choice combine with |: alignRight |
    // alignTop is 6. The value 0 centres on both axes.
    alignLeft = 1,
    alignTop = 2,
    alignRight = 4,
    alignBottom = 8,
};

// Codes of SetLogic (X functions); any other code copies.
enum : int {
    // The values from 0 to 14 index the function table in SDrawing.cpp, so renumbering or
    // inserting a code means changing that table as well.
    logicClear = 0,
    logicXor = 1,
    logicInvert = 2,
    logicOrReverse = 3,
    logicAndReverse = 4,
    logicAnd = 5,
    logicOr = 6,
    logicAndInverted = 7,
    logicNoop = 8,
    logicNor = 9,
    logicEquiv = 10,
    logicCopyInverted = 11,
    logicOrInverted = 12,
    logicNand = 13,
    logicSet = 14,
    // Lies just past the table on purpose of the lookup's fallback, which yields a plain copy.
    logicCopy = 15,
};

// Pairs a device, which supplies the GC and the drawable, with the colours and modes chosen for
// it. Rectangles are given by two corners, with right and bottom exclusive for rectangle outlines,
// fills and memory copies. Setters change this object's fields and some also the GC, so the fields
// can differ from the GC after the device changes or when a setter found no complete target.
class SDrawing {
public:
    using Point = vrel::math::geom::Point<int, 2>;
    using Rectangle = vrel::math::geom::Rectangle<int, 2>;
    using Text = vrel::data::datastring<32, char>;

    // Draws on the control's window.
    SDrawing(vrel::gui::SControl* control, SGlobals* globals);
    // Draws on any drawable through the given device, which it then owns.
    explicit SDrawing(SDrawDevice* device, SGlobals* globals = nullptr);
    // A copy would share the device, and both destructors would delete it.
    SDrawing(const SDrawing&) = delete;
    SDrawing& operator=(const SDrawing&) = delete;

    // Virtual interface, in its fixed order.
    virtual ~SDrawing();
    virtual SDrawDevice* GetDevice();
    // The destructor later deletes the device given here, so it must come from new and have no
    // other owner.
    virtual void SetDevice(SDrawDevice* device);
    virtual void InitDrawing(vrel::gui::SControl* control, SDrawing* unused);
    virtual void CleanDrawing();
    virtual void SetColours(int bg, int bgHighlighted, int parentBg, int fg, int fgHighlighted,
                            int text, int textHighlighted);
    // The argument's type picks the overload: a bool selects a stored role, an int is itself the
    // colour. A flag held in an int would be taken as a colour.
    virtual void SetBackgroundColour(bool highlighted);
    virtual void SetBackgroundColour(int colour);
    virtual void SetBackground(int colour, bool highlighted);
    virtual void SetBackgroundMode(bool mode);
    virtual int GetBackgroundColour();
    virtual int GetParentBackgroundColour();
    virtual void SetForegroundColour(bool highlighted);
    virtual int GetForegroundColour();
    virtual int GetFrameColour(bool active, bool second);
    virtual void SetFrameColour(int active, int second, int inactive);
    // Takes the X constants EvenOddRule or WindingRule, which are handed to XSetFillRule as they
    // are.
    virtual void SetFillMode(int rule);
    virtual int GetFillMode();
    // Takes the X fill style constants, such as FillSolid, without translation.
    virtual void SetFillStyle(int style);
    virtual int GetFillStyle();
    // Takes one of the logic codes above, not an X function such as GXxor; the numbers differ.
    virtual void SetLogic(int code);
    virtual void DrawBackground(Rectangle const& rect, bool parent);
    virtual void DrawPoint(int x, int y);
    virtual void DrawPoint(Point const& p);
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawLine(Point const& a, Point const& b);
    virtual void DrawRect(int x1, int y1, int x2, int y2);
    virtual void DrawRect(Point const& a, Point const& b);
    virtual void DrawRect(Rectangle const& r);
    virtual void DrawRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh);
    virtual void DrawRoundedRect(Point const& a, Point const& b, int ew, int eh);
    virtual void DrawRoundedRect(Rectangle const& r, int ew, int eh);
    // Here y is the top of the text line, not its baseline.
    virtual void DrawText(char const* text, int x, int y);
    virtual void DrawText(char const* text, Point const& p);
    virtual void DrawText(Text& text, int x, int y);
    virtual void DrawText(Text& text, Point const& p);
    virtual void DrawLabel(char const* text, Rectangle rect, int align, Point const& offset);
    virtual void DrawLabel(Text const& text, Rectangle rect, int align, Point const& offset);
    // The pixel argument is the fill colour; the text takes the normal text colour whether or not
    // the control is highlighted.
    virtual void DrawLabelRect(char const* text, Rectangle const& rect, int pixel,
                               Point const& offset);
    virtual void DrawLabelRect(Text const& text, Rectangle const& rect, int pixel,
                               Point const& offset);
    virtual void DrawRotatedText(char const* text, Rectangle rect, int angle, int align,
                                 Point const& offset);
    virtual void DrawRotatedText(Text const& text, Rectangle rect, int angle, int align,
                                 Point const& offset);
    virtual void DrawVerticalLabel(char const* text, Rectangle rect, int align, int spacing,
                                   Point const& offset, bool upwards, bool pixelFont,
                                   char const* separator);
    virtual void DrawVerticalLabel(Text const& text, Rectangle rect, int align, int spacing,
                                   Point const& offset, bool upwards, bool pixelFont,
                                   char const* separator);
    virtual void DrawPixelNumber(int x, int y, int digit);
    virtual void DrawPixelNumber(Point& p, int digit);
    virtual void DrawVerticalPixelNumber(int x, int y, int digit, bool upwards);
    virtual void DrawVerticalPixelNumber(Point& p, int digit, bool upwards);
    virtual void DrawPixelLabel(char const* text, Rectangle rect, int align, Point const& offset);
    virtual void DrawVerticalPixelLabel(char const* text, Rectangle rect, int align, int spacing,
                                        Point const& offset, bool upwards, bool pixelFont,
                                        char const* separator);
    // The two corners bound the whole ellipse, also for chords and pies that show only part of it.
    virtual void DrawEllipse(int x1, int y1, int x2, int y2);
    // The extent is relative to start, not an end angle. X counts from three o'clock and
    // counter-clockwise for positive values: start 90 with extent 90 runs from twelve to nine
    // o'clock.
    virtual void DrawChord(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void DrawPie(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void DrawArc(int x1, int y1, int x2, int y2, int x3, int y3);
    virtual void DrawBezier(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    virtual void DrawPoly(Point* points, int count);
    virtual void FillRect(int x1, int y1, int x2, int y2);
    virtual void FillRect(Point const& a, Point const& b);
    virtual void FillRect(Rectangle const& r);
    virtual void FillRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh);
    virtual void FillRoundedRect(Point const& a, Point const& b, int ew, int eh);
    virtual void FillRoundedRect(Rectangle const& r, int ew, int eh);
    virtual void FillEllipse(int x1, int y1, int x2, int y2);
    virtual void FillChord(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void FillPie(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void FillPoly(Point* points, int count);
    virtual void PathStart();
    virtual void PathStroke(SDrawPath* path);
    virtual void PathFill(SDrawPath* path);
    virtual void PathStrokeFill(SDrawPath* path);
    virtual void PathEnd();
    virtual void DrawBitmap(SDrawBitmap* bitmap, int x1, int y1, int x2, int y2, bool stretch,
                            SDrawBitmapMask* mask);
    virtual void DrawBitmap(SDrawBitmap* bitmap, Rectangle const& r, bool stretch,
                            SDrawBitmapMask* mask);
    // The target comes first as a single corner, then the source area as two corners; the size
    // follows from the source.
    virtual void DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2,
                            int sy2);
    virtual void DrawMemory(SDrawDevice* source, Point const& destination, Rectangle const& area);
    virtual void DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2,
                            unsigned char alpha);
    virtual void DrawMemory(SDrawDevice* source, Point const& destination, Rectangle const& area,
                            unsigned char alpha);
    virtual void DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2,
                            int mode, SDrawBitmapMask* mask);
    virtual void DrawMemory(SDrawDevice* source, Point const& destination, Rectangle const& area,
                            int mode, SDrawBitmapMask* mask);
    virtual void DrawImage(SDrawImage* image, Rectangle const& destination,
                           Rectangle const& source);

    // These aren't virtual, so a derived class can't change them through a base pointer.
    void SetPen(SDrawPen* pen);
    void SetBrush(SDrawBrush* brush);
    void SetFont(SDrawFont* font);
    void SetTextColour(int colour, bool highlighted);
    int GetTextColour(bool highlighted) const;
    static void GetTextDimensions(char const* text, int* width, int* height, SDrawFont* font);

    // Owned and deleted here. Null after CleanDrawing, which turns drawing calls into no-ops.
    SDrawDevice* device = nullptr;
    // Not owned; stays null when the object is built on a device.
    vrel::gui::SControl* control = nullptr;
    // Not owned and may be null, in which case DrawBackground paints nothing.
    SGlobals* globals = nullptr;
    // Not owned. While it is null, the text drawing methods return without drawing.
    SDrawFont* font = nullptr;
    SDrawBrush* brush = nullptr;
    vrel::threading::SMutexID lock;
    // The colour in use, which DrawBackground reads. It is normally a copy of one of the two roles
    // below, so changing a role directly doesn't alter it.
    int background = 0;
    int parentBackground = 0;
    int highlightedBackground = 0;
    int normalBackground = 0;
    // The foreground in use, copied from one of the next two roles. SetTextColour changes the GC
    // without updating it.
    int foreground = 0;
    int highlightedForeground = 0;
    int normalForeground = 0;
    int normalText = 0;
    int highlightedText = 0;
    int activeFrame = 0;
    int inactiveFrame = 0;
    int secondActiveFrame = 0;
    // The starting values here and below match those of a newly created X GC, so the fields are
    // right before any setter has run.
    int fillRule = EvenOddRule;
    int previousFillRule = EvenOddRule;
    int fillStyle = FillSolid;
    // Holds the code passed to SetLogic, not the X function sent to the GC.
    int logic = logicCopy;

private:
    // Shared by both constructors, so either way of building the object starts from the same
    // colours.
    void InitColours();
    // Text drawn from the context's font at (x, baseline), nothing without one.
    void DrawString(char const* text, int x, int baseline);
};

} // namespace vrel::gui::context
