#include "editor/SPluginPanel.h"

#include "editor/SStaticData.h"
#include "plugin/VSTPlugin.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"
#include "vrel/gui/context/SDrawing.h"

using vrel::gui::Rectangle;
using vrel::gui::SEvent;
using vrel::gui::context::SDrawBitmap;
using vrel::gui::context::SDrawDevice;
using vrel::gui::context::SDrawMemoryDevice;

namespace {

int C(int index)
{
    return statdata.Colour(index);
}

} // namespace

SPluginPanel::SPluginPanel(SGlobals* g, vrel::gui::SControl* p, unsigned i, const char* n, int s,
                           int x, int y, int width, int height, int hostWindow, bool flag)
    : SWindow(g, p, i, n, s, x, y, width, height, hostWindow, flag)
{
    EnableEventHandler(3);
    EnableEventHandler(5);
    EnableEventHandler(9);
    AddEventListener(this, 9);
    backBitmap = new SDrawBitmap(nullptr, width, height, false);
    backDevice = new SDrawMemoryDevice(drawing ? drawing->GetDevice() : nullptr, backBitmap);
}

SPluginPanel::~SPluginPanel()
{
    delete backDevice;
    backDevice = nullptr;
    delete backBitmap;
    backBitmap = nullptr;
}

void SPluginPanel::LoadControls()
{
    SetColours(C(24), C(24), C(24), C(0), C(0), C(0), C(0));
    RefreshPanel();
}

void SPluginPanel::Focussing(bool focus)
{
    SControl::Focussing(focus);
}

void SPluginPanel::PaintBands()
{
    auto* d = drawing;
    d->SetPen(statdata.FindPen(C(5)));
    d->SetBrush(statdata.FindBrush(C(5)));
    d->FillRoundedRect(20, 45, 427, 75, 7, 7);

    if (plugin)
        plugin->getProgramName(programName);
    programName[kProgramNameSize - 1] = 0;
    d->SetFont(statdata.FindFont(10, false, false));
    d->SetTextColour(C(0), false);
    d->DrawText(programName, 23, 47);

    d->SetPen(statdata.FindPen(C(26)));
    d->SetBrush(statdata.FindBrush(C(26)));
    d->FillRoundedRect(20, 114, 427, 180, 7, 7);

    d->SetPen(statdata.FindPen(C(20)));
    d->SetBrush(statdata.FindBrush(C(20)));
    d->FillRect(20, 65, 427, 120);
    d->FillRoundedRect(85, 124, 165, 149, 7, 7);
    d->FillRoundedRect(280, 124, 360, 149, 7, 7);

    d->SetTextColour(C(23), false);
    d->DrawText("INPUT", 42, 130);
    d->DrawText("OUTPUT", 367, 130);
}

void SPluginPanel::RefreshPanel()
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap)
        return;
    SDrawDevice* saved = drawing->GetDevice();
    drawing->SetDevice(backDevice);

    const Rectangle r = Rect();
    SControl::Draw(Rectangle{0, 0, r.right - r.left, r.bottom - r.top});
    drawing->SetFont(statdata.FindFont(7, false, false));
    drawing->SetTextColour(C(0), false);
    drawing->DrawText("Pulsewalk 1.02", 110, 14);
    drawing->SetTextColour(C(23), false);
    drawing->DrawText("Vrel Audio Works", 210, 14);
    drawing->DrawText("VST Plugin Technology by Steinberg", 150, 28);
    PaintBands();

    drawing->SetDevice(saved);
    Refresh();
}

void SPluginPanel::RefreshLabels()
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap)
        return;
    SDrawDevice* saved = drawing->GetDevice();
    drawing->SetDevice(backDevice);
    PaintBands();
    drawing->SetDevice(saved);
    Refresh();
}

void SPluginPanel::Draw(const Rectangle&)
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap)
        return;
    const Rectangle r = Rect();
    drawing->DrawMemory(backDevice, 0, 0, 0, 0, r.right - r.left, r.bottom - r.top);
}

void SPluginPanel::MouseStateChanged(bool* state, int code)
{
    SControl::MouseStateChanged(state, code);
}

void SPluginPanel::ParseEvent(SEvent* event)
{
    if (!event || !EventHandled(event->type) || !event->sender)
        return;
}

void SPluginPanel::RefreshControls(long index)
{
    if (index == -1)
        RefreshLabels();
}
