// Puts every widget in each of its states into one window, each with a caption, and saves it as a PNG.
//
//   sh tests/with-xvfb.sh build/x86_64/tools/pictures/pw-gallery gallery.png
//
// The window is saved with xwd and convert (x11-apps, ImageMagick).
#include <X11/Xlib.h>

#include <cstdio>
#include <functional>
#include <string>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "tools/pictures/SaveWindowPng.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SDial.h"
#include "vrel/gui/SImageLabel.h"
#include "vrel/gui/SLabel.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawFont.h"
#include "vrel/gui/context/SDrawing.h"
#include "vrel/images/text_logo.h"

using namespace vrel::gui;
using Label = SLabel<false>;
using Button = SButton<false>;
using Dial = SDial<int>;

namespace {

// Shows the widgets as children of one panel, embeds that panel in a plain top-level X window and
// photographs the result. The label, button and dial lambdas in main don't build a widget
// themselves: they return a factory, which Gallery::Cell calls once it has worked out the
// position. Gallery::Row sets the height and resets the column, so the Cell calls after it fill
// that row from left to right. The panel has to be shown, reparented and pumped before the save,
// and torn down while the connection is still open.
constexpr int Width = 780;
constexpr int Height = 346;
// Eight cells fill a row: the last starts at 8 + 7 * 96 = 680, and a widget 88 wide there ends at
// 768, inside the 780 of the window.
constexpr int CellWidth = 96;
constexpr int CaptionHeight = 14;

// Looks the colour up on each call, so main runs AddColours before the first use.
int C(int k)
{
    return statdata.Colour(k);
}

// Handles events until the server has no more to send. Handling one event can draw or cause
// further events, so an empty queue is not enough: the loop syncs once more and returns only when
// that sync brings nothing.
void Pump(Display* d)
{
    for (;;) {
        // Waits until the server has processed the requests sent so far, so the events they caused
        // are queued when XPending looks. False keeps those events; True would discard them,
        // exposures included.
        XSync(d, False);
        if (!XPending(d)) return;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            SControl::eventProc(&e);
        }
    }
}

// Lays widgets out with a cursor made of rowY and column. It borrows globals and panel, which must
// outlive it. Call Row before Cell, or the cells land at height 0.
class Gallery {
public:
    Gallery(SGlobals* g, SWindow* p) : globals(g), panel(p) {}

    // A heading at the start of a row.
    void Row(const char* title, int y)
    {
        rowY = y;
        column = 0;
        // The heading starts 16 above the widgets and is 14 high, which leaves a gap of 2. For the
        // row at 24 it covers 8 to 22.
        Caption(title, 8, y - 16, 300, true);
    }

    // The next cell of the row: the widget of the given size, its caption below.
    template <typename W, typename Make>
    W* Cell(const char* caption, int w, int h, Make make)
    {
        // The third cell of a row has column 2 and so starts at 8 + 2 * 96 = 200. The width of the
        // widget plays no part, which is why wide ones need Skip.
        const int x = 8 + column * CellWidth;
        ++column;
        W* widget = make(x, rowY, w, h);
        widget->Show();
        panel->Add(widget);
        // Four less than the cell width keeps neighbouring captions apart.
        Caption(caption, x, rowY + h + 2, CellWidth - 4, false);
        return widget;
    }

    // Leaves cells empty, for a wide widget before.
    void Skip(int cells) { column += cells; }

    // Public because the factories in main need ids too; they and the captions draw from the same
    // counter, so ids follow the order of creation.
    unsigned NextId() { return globals->NextId(); }

    SGlobals* globals;
    SWindow* panel;

private:
    void Caption(const char* text, int x, int y, int w, bool heading)
    {
        auto* l = new Label(globals, panel, NextId(), "caption", 0, x, y, w, CaptionHeight, 0,
                            false);
        // The first three colours equal the background main gives the panel, so the caption's box
        // does not stand out from it.
        l->SetColours(C(colourPanel), C(colourPanel), C(colourPanel), C(colourText), C(colourText),
                      C(colourText), C(colourText));
        l->SetLabel(text, statdata.FindFont(heading ? 8 : 7, heading, false), context::alignLeft);
        l->SetLabelColours(heading ? C(colourStepFrame) : C(colourMuted), C(colourMuted));
        l->Show();
        panel->Add(l);
    }

    int rowY = 0;
    int column = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string png = argc > 1 ? argv[1] : "gallery.png";
    // Has to come before the other Xlib calls to make the library usable from several threads.
    XInitThreads();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "pw-gallery: no X server (run it under tests/with-xvfb.sh)\n");
        return 1;
    }
    // Published before the first colour, font or window is created, and cleared at the end just
    // before the display is closed.
    dp.store(d);
    statdata.AddColours();

    SGlobals globals;
    // Has no parent at first; it gets one through Reparent below. It is created with new so that
    // main can delete it at a chosen point, before the fonts and the connection go.
    auto* panel = new SWindow(&globals, nullptr, globals.TakeTopLevelId(), "gallery", 0, 0, 0,
                              Width, Height, 0, false);
    panel->SetBackground(C(colourPanel), false);
    Gallery g(&globals, panel);
    context::SDrawFont* font = statdata.FindFont(10, true, false);
    context::SDrawFont* small = statdata.FindFont(8, false, false);

    // Labels: text in the panel's colours.
    auto label = [&](int style, const char* text, int align, std::function<void(Label*)> set) {
        // Cell runs this after the outer lambda has returned, so style, text, align and set are
        // captured by value; references to them would dangle. Only globals and g, which live as
        // long as main, are held by reference. The set callback comes after the defaults, so they
        // cannot overwrite the state it puts the widget in.
        return [=, &globals, &g](int x, int y, int w, int h) {
            auto* l = new Label(&globals, panel, g.NextId(), "label", style, x, y, w, h, 0, false);
            l->SetColours(C(colourControlBackground), C(colourControlBackground), C(colourPanel),
                          C(colourText), C(colourText), C(colourText), C(colourText));
            l->SetFrameColour(C(colourMuted), C(colourStepFrame), C(colourLabelDimmed));
            l->SetLabel(text, font, align);
            l->SetLabelColours(C(colourText), C(colourLabelDimmed));
            set(l);
            return l;
        };
    };
    // Takes a pointer of whatever type, so the same callback serves labels, buttons and dials.
    auto none = [](auto*) {};
    g.Row("SLabel", 24);
    g.Cell<Label>("plain", 88, 30, label(0, "Label", 0, none));
    g.Cell<Label>("inactive", 88, 30, label(0, "Label", 0, [](Label* l) { l->Enable(false); }));
    g.Cell<Label>("rounded 0x10", 88, 30, label(styleRounded, "Label", 0, none));
    g.Cell<Label>("framed 0x40000", 88, 30, label(styleOutlineFrame, "Label", 0, none));
    g.Cell<Label>("framed inactive", 88, 30,
                  label(styleOutlineFrame, "Label", 0, [](Label* l) { l->Enable(false); }));
    g.Cell<Label>("rounded framed", 88, 30,
                  label(styleRounded | styleOutlineFrame, "Label", 0, none));
    g.Cell<Label>("highlighted", 88, 30, label(0, "Label", 0, [](Label* l) {
                      l->Highlight(true, statdata.Colour(colourThruLit), 0, 0);
                  }));
    g.Cell<Label>("two lines, left", 88, 30, label(0, "First\nSecond", context::alignLeft, none));

    g.Row("SImageLabel", 90);
    g.Cell<SImageLabel>("text_logo", 300, 34, [&](int x, int y, int w, int h) {
        auto* l = new SImageLabel(&globals, panel, g.NextId(), "image", 0, x, y, w, h, 0);
        l->LoadBackground(const_cast<char**>(vrel::images::text_logo), 300, 34);
        return l;
    });
    // The logo runs from 8 to 308 but advanced the column by one only. Three more make it 4, so
    // the next cell starts at 392; with two it would start at 296, still under the logo.
    g.Skip(3);
    // Nothing painted: the window keeps what the host's window had there.
    g.Cell<SImageLabel>("before an image", 88, 34, [&](int x, int y, int w, int h) {
        return new SImageLabel(&globals, panel, g.NextId(), "image", 0, x, y, w, h, 0);
    });
    // Loads the 300 x 34 picture into a widget of 88 x 20, so the picture is larger in both
    // directions.
    g.Cell<SImageLabel>("smaller than it", 88, 20, [&](int x, int y, int w, int h) {
        auto* l = new SImageLabel(&globals, panel, g.NextId(), "image", 0, x, y, w, h, 0);
        l->LoadBackground(const_cast<char**>(vrel::images::text_logo), 300, 34);
        return l;
    });

    // Buttons in the panel's toggle colours: grey off, cyan on.
    auto button = [&](int style, int type, std::function<void(Button*)> set) {
        return [=, &globals, &g](int x, int y, int w, int h) {
            auto* b = new Button(&globals, panel, g.NextId(), "button", style, x, y, w, h, 0,
                                 false);
            b->SetColours(C(colourControlBackground), C(colourStepLit), C(colourPanel),
                          C(colourText), C(colourControlBackground), C(colourText),
                          C(colourControlBackground));
            b->SetFrameColour(C(colourMuted), C(colourStepFrame), C(colourLabelDimmed));
            b->SetLabel("Thru", font, 0);
            b->SetLabelColours(C(colourText), C(colourLabelDimmed));
            b->SetLabelColourActive(C(colourControlBackground));
            // Set before the callback runs, so a SetValue in there meets a button that already has
            // its type.
            b->SetType(type);
            b->SetHoverColours(C(colourText), C(colourThruLit));
            set(b);
            return b;
        };
    };
    auto on = [](Button* b) { b->SetValue(1, false); };
    // Writes the flag directly, so the picture does not depend on where the pointer is.
    auto hover = [](Button* b) { b->hovering = true; };
    g.Row("SButton", 162);
    g.Cell<Button>("off", 88, 24, button(0, 4, none));
    g.Cell<Button>("on", 88, 24, button(0, 4, on));
    g.Cell<Button>("hovered off", 88, 24, button(0, 4, hover));
    g.Cell<Button>("hovered on", 88, 24, button(0, 4, [](Button* b) {
                       b->SetValue(1, false);
                       b->hovering = true;
                   }));
    g.Cell<Button>("framed off", 88, 24, button(styleOutlineFrame, 4, none));
    g.Cell<Button>("framed on", 88, 24, button(styleOutlineFrame, 4, on));
    g.Cell<Button>("disabled", 88, 24,
                   button(styleOutlineFrame, 4, [](Button* b) { b->Enable(false); }));
    g.Cell<Button>("disabled on", 88, 24, button(styleOutlineFrame, 4, [](Button* b) {
                       b->SetValue(1, false);
                       b->Enable(false);
                   }));
    // An empty title continues the buttons on a second line; the call is still needed to move down
    // and restart at column 0.
    g.Row("", 214);
    g.Cell<Button>("rounded off", 88, 24, button(styleRounded, 4, none));
    g.Cell<Button>("rounded on", 88, 24, button(styleRounded | styleOutlineFrame, 4, on));
    g.Cell<Button>("highlighted", 88, 24, button(styleOutlineFrame, 4, [](Button* b) {
                       b->Highlight(true, statdata.Colour(colourSignal), 0, 0);
                   }));
    g.Cell<Button>("alternative on", 88, 24, button(0, 4, [](Button* b) {
                       b->SetLabelAlternative("Thru on", true);
                       b->SetValue(1, false);
                   }));
    g.Cell<Button>("value 5", 88, 24, button(0, 4, [](Button* b) { b->SetValue(5, false); }));
    g.Cell<Button>("push (type 2)", 88, 24, button(0, 2, none));
    g.Cell<Button>("trigger (type 8)", 88, 24, button(0, 8, none));

    // Dials as the panel's step values: dark box, white number.
    const char* modes[] = {"Fwd", "Bwd", "F/B", "B/F", "Rnd"};
    auto dial = [&](int style, bool labelBackground, int value, std::function<void(Dial*)> set) {
        return [=, &globals, &g](int x, int y, int w, int h) {
            // The value goes in through the constructor, so the callbacks need no SetValue call to
            // show a number.
            auto* dl = new Dial(&globals, panel, static_cast<int>(g.NextId()), "dial", style, x, y,
                                w, h, labelBackground, true, 0, value, 0, 127, 0);
            dl->SetColours(C(colourControlBackground), C(colourControlBackground), C(colourPanel),
                           C(colourText), C(colourText), C(colourText), C(colourText));
            dl->SetLabel("", font, 0);
            dl->SetValueFont(font);
            dl->SetLabelColours(C(colourText), C(colourLabelDimmed));
            dl->SetHoverColours(C(colourControlBackground), C(colourMuted));
            set(dl);
            return dl;
        };
    };
    // The play-mode names as a dial's text table.
    auto modeTexts = [&](Dial* d) {
        // The range 0 to 4 has five values, one for each name. The range, valueCount, the array
        // size and the loop bound must change together with modes.
        d->SetValueRange(0, 4, 0);
        d->valueCount = 5;
        d->valueTexts = new Dial::ValueText[5];
        for (int i = 0; i < 5; ++i) d->valueTexts[i].Set(modes[i]);
        // Marks the array as the dial's own; main keeps no pointer to it and does not delete it.
        d->ownsTexts = true;
        d->useTextTable = true;
    };
    g.Row("SDial", 284);
    g.Cell<Dial>("value 42", 48, 28, dial(0, false, 42, none));
    g.Cell<Dial>("hovered", 48, 28, dial(0, false, 42, [](Dial* d) { d->hovering = true; }));
    g.Cell<Dial>("disabled", 48, 28, dial(0, false, 42, [](Dial* d) { d->Enable(false); }));
    g.Cell<Dial>("rounded", 48, 28, dial(styleRounded, false, 42, none));
    // The dial is built with value 0, the same as specialValue, so it is in the special case from
    // the start.
    g.Cell<Dial>("special colour", 48, 28, dial(0, false, 0, [](Dial* d) {
                     d->useSpecialColour = true;
                     d->specialValue = 0;
                     d->specialColour = statdata.Colour(colourStepValueLabel);
                 }));
    g.Cell<Dial>("text table", 48, 28, dial(0, false, 2, modeTexts));
    // The table has entries 0 to 4 only, so the 1000 given to the constructor has no name there.
    g.Cell<Dial>("outside the table", 48, 28, dial(0, false, 1000, modeTexts));
    g.Cell<Dial>("label bg, handle", 64, 28, dial(styleOutlineFrame, true, 7, [&](Dial* d) {
                     // Centred in the 64 x 28 dial: 16 free at the left and right, 4 above and
                     // below.
                     d->handleRect = Rectangle{16, 4, 48, 24};
                     d->SetValueFont(small);
                 }));

    // Into a top-level window of its own, as a host's.
    Window top = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, Width, Height, 0, 0, 0);
    XMapWindow(d, top);
    panel->Show();
    // X resource ids use at most 29 bits, so the cast to int loses nothing.
    panel->Reparent(static_cast<int>(top));
    Pump(d);

    // xwd reads the window over a connection of its own. That works because Pump ended with a
    // sync, after which the server has carried out the drawing sent here.
    const bool saved = pwtest::SaveWindowPng(top, png);
    std::printf("%s %s\n", saved ? "saved" : "could not save", png.c_str());

    // The order matters. Destroying top first would destroy the panel's window with it, under a
    // panel that still exists, and the widgets hold fonts from statdata, so these are released
    // after them. The connection goes last because the steps before it need it.
    delete panel;
    statdata.FreeResources();
    XDestroyWindow(d, top);
    dp.store(nullptr);
    XCloseDisplay(d);
    return saved ? 0 : 1;
}
