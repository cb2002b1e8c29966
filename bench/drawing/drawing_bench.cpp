// Cost of the shared pen, brush and font lookups every paint makes, and of
// one double-buffered paint of a dial-sized control.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/XConnection.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawDevice.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"
#include "vrel/gui/context/SDrawing.h"

using namespace vrel::gui::context;

namespace {

// The lists as a full panel leaves them: a pen and a brush for each of the
// 29 colours, and the handful of fonts the widgets use.
SStaticData& FilledLists()
{
    static SStaticData data;
    if (data.ColourCount() == 0) {
        data.AddColours();
        for (int k = 0; k < 29; ++k) {
            data.FindPen(data.Colour(k));
            data.FindBrush(data.Colour(k));
        }
        for (int size : {7, 8, 10, 12}) {
            data.FindFont(size, false, false);
            data.FindFont(size, true, false);
        }
    }
    return data;
}

void FindLastPenAndBrush(benchmark::State& state)
{
    SStaticData& data = FilledLists();
    int colour = data.Colour(28);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.FindPen(colour));
        benchmark::DoNotOptimize(data.FindBrush(colour));
    }
}
BENCHMARK(FindLastPenAndBrush);

void FindFont(benchmark::State& state)
{
    SStaticData& data = FilledLists();
    for (auto _ : state) benchmark::DoNotOptimize(data.FindFont(12, true, false));
}
BENCHMARK(FindFont);

// Background, frame and value text into the off-screen bitmap, one copy to
// the target, and a round trip so the server's work is counted.
void PaintDialOffscreen(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X server: run under tests/with-xvfb.sh");
        return;
    }
    vrel::gui::dps.store(display);
    {
        Pixmap window = XCreatePixmap(display, XDefaultRootWindow(display), 48, 56,
                                      static_cast<unsigned>(XDefaultDepth(display, 0)));
        SGlobals globals;
        SDrawing drawing(new SDrawDevice(window), &globals);
        SDrawBitmap bitmap(nullptr, 48, 56, false);
        SDrawMemoryDevice memory(drawing.GetDevice(), &bitmap);
        drawing.SetColours(0, 0x8a9196, 0x4d5154, 0xffffff, 0xff0000, 0xffffff, 0x00ffff);
        for (auto _ : state) {
            SDrawDevice* target = drawing.GetDevice();
            drawing.SetDevice(&memory);
            drawing.DrawBackground(SDrawing::Rectangle{0, 0, 48, 56}, true);
            drawing.SetPen(statdata.FindPen(0x0000ff));
            drawing.SetBrush(statdata.FindBrush(0x0000ff));
            drawing.FillEllipse(4, 4, 44, 44);
            drawing.SetPen(statdata.FindPen(0xffffff));
            drawing.DrawLine(24, 24, 38, 10);
            drawing.SetFont(statdata.FindFont(8, false, false));
            drawing.SetTextColour(0xffffff, false);
            drawing.DrawLabel("127", SDrawing::Rectangle{0, 44, 48, 56}, 0, SDrawing::Point{});
            drawing.SetDevice(target);
            drawing.DrawMemory(&memory, SDrawing::Point{0, 0}, SDrawing::Rectangle{0, 0, 48, 56});
            XSync(display, False);
        }
        statdata.FreeResources();
        XFreePixmap(display, window);
    }
    vrel::gui::dps.store(nullptr);
    XCloseDisplay(display);
}
BENCHMARK(PaintDialOffscreen);

} // namespace
