/*
 * Creates the editor's controls from the PanelLayout rows, paints their background into an
 * off-screen bitmap and carries values both ways between the controls and the plug-in.
 * LoadControls records a Binding for each row's control, and both directions work from that list:
 * ParseEvent finds the sender in it and changes the plug-in, RefreshControls finds the parameter
 * in it and sets the control. RefreshPanel and RefreshLabels draw into backBitmap, and Draw copies
 * that to the window. RefreshControls does nothing until LoadControls has made the step buttons
 * and plugin is set.
 */
#include "editor/SPluginPanel.h"

#include <X11/Xlib.h>

#include <cstring>

#include "editor/SGlobals.h"
#include "editor/SPluginEditor.h"
#include "editor/SStaticData.h"
#include "plugin/Identity.h"
#include "plugin/Param.h"
#include "plugin/VSTPlugin.h"
#include "vrel/gui/context/SDrawBitmap.h"
#include "vrel/gui/context/SDrawMemoryDevice.h"
#include "vrel/gui/context/SDrawing.h"
#include "vrel/gui/SEvent.h"
#include "vrel/gui/SInput.h"
#include "vrel/gui/SToolTip.h"
#include "vrel/gui/XConnection.h"
#include "vrel/images/text_logo.h"

using vrel::gui::Point;
using vrel::gui::Rectangle;
using vrel::gui::SControl;
using vrel::gui::SEvent;
using vrel::gui::context::SDrawBitmap;
using vrel::gui::context::SDrawDevice;
using vrel::gui::context::SDrawMemoryDevice;
using Act = PanelRow::Act;
using Follow = PanelRow::Follow;

namespace {

int C(int index)
{
    return statdata.Colour(index);
}

// The pointer is borrowed from statdata and not freed here, so one font can serve many controls.
vrel::gui::context::SDrawFont* SharedFont(int size)
{
    return statdata.FindFont(size, false, false);
}

// A row's own value texts, up to the first null; the dial that takes them owns them.
std::unique_ptr<SPluginPanel::ValueText[]> Texts(const PanelRow& row)
{
    // The size check comes before the null check, so a row that fills its whole array without a
    // closing null is still read within bounds.
    std::size_t count = 0;
    while (count < std::size(row.texts) && row.texts[count]) ++count;
    auto table = std::make_unique<SPluginPanel::ValueText[]>(count);
    for (std::size_t i = 0; i < count; ++i) table[i].Set(row.texts[i]);
    return table;
}

// Step k as the value of the next-step parameter.
float NextStepValue(int k)
{
    // LightNextStep quantises the parameter with the same NextStepScale to get the column back, so
    // both sides must keep using one scale.
    return static_cast<float>(k) * Param::Inverse(Param::NextStepScale);
}

// A row's text: a format of the column number inside the columns, else as it is.
SPluginPanel::Text Format(const char* text, int n)
{
    // Inside the columns the text acts as a format: with n = 3, "Step %i" would become "Step 3".
    // With n = 0 it is appended unformatted, so rows outside the columns need no number in their
    // text.
    SPluginPanel::Text out;
    if (n > 0)
        out.Append(256, text, n);
    else
        out.Append(text);
    return out;
}

} // namespace

SPluginPanel::SPluginPanel(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                           int width, int height, int hostWindow, bool flag)
    : SWindow(g, p, i, n, s, x, y, width, height, hostWindow, flag)
{
    // ParseEvent drops an event whose type is not enabled here, so a layout row that reports
    // through another event type also needs that type enabled.
    EnableEventHandler(vrel::gui::eventClick);
    EnableEventHandler(vrel::gui::eventValueChange);
    EnableEventHandler(vrel::gui::eventTimerTick);
    AddEventListener(this, vrel::gui::eventTimerTick);
    // The bitmap has the panel's full size and must exist before the device, which is built on a
    // raw pointer to it.
    backBitmap = std::make_unique<SDrawBitmap>(nullptr, width, height, false);
    backDevice = std::make_unique<SDrawMemoryDevice>(drawing ? drawing->GetDevice() : nullptr,
                                                     backBitmap.get());
}

// The dials that share stepValueTexts are children, deleted by the base
// after the members; they do not own it and never read it while being deleted.
SPluginPanel::~SPluginPanel() = default;

// ------------------------------------------------------------------ layout

std::unique_ptr<SPluginPanel::Button>
SPluginPanel::MakeButton(const PanelRow& row, const char* name, const char* label, int x)
{
    // The name and label arrive already formatted and x already moved to the column, so row.name,
    // row.label and row.x must not be used here.
    auto b = std::make_unique<Button>(globals, this, globals->NextId(), name, row.style, x, row.y,
                                      row.width, row.height, static_cast<int>(window), false);
    b->SetColours(C(row.background), C(row.backgroundLit), C(row.parentBackground), C(colourText),
                  C(colourText), C(colourText), C(colourText));
    b->SetLabel(label, SharedFont(row.fontSize), 0);
    b->SetType(row.type);
    b->SetLabelColours(C(colourText), C(colourLabelDimmed));
    b->SetHoverColours(C(colourText), C(colourText));
    // A negative index means the row has no active colour of its own, and the button keeps its
    // default.
    if (row.activeLabel >= 0) b->SetLabelColourActive(C(row.activeLabel));
    if (row.stepFrame) b->SetFrameColour(C(colourStepFrame), C(colourStepLit), C(colourMuted));
    if (row.labelOffset) {
        Point offset{1, 0};
        b->SetLabelOffset(offset);
    }
    return b;
}

// A dial's value text has three possible sources: the row's own table, the step table shared by
// the panel, or, with neither, what the dial shows by default. The row's own table wins if a row
// asks for both.
std::unique_ptr<SPluginPanel::Dial> SPluginPanel::MakeDial(const PanelRow& row, const char* name,
                                                           int x)
{
    auto d = std::make_unique<Dial>(globals, this, static_cast<int>(globals->NextId()), name,
                                    row.style, x, row.y, row.width, row.height, false, true,
                                    static_cast<int>(window), 0, 0, row.max, 0);
    d->SetColours(C(row.background), C(row.backgroundLit), C(row.parentBackground), C(colourText),
                  C(colourText), C(colourText), C(colourText));
    d->SetLabel("", SharedFont(row.fontSize), 0);
    d->SetValueFont(SharedFont(row.fontSize));
    if (row.setRange) d->SetValueRange(0, row.max, 0);
    d->SetLabelColours(C(row.labelColour), C(colourLabelDimmed));
    d->SetHoverColours(C(row.hoverOff), C(colourMuted));
    d->SetControlColours(C(colourControlBackground), C(row.handleOther), C(colourControlBackground),
                         C(colourControlBackground));
    if (row.texts[0]) {
        // A dial that shows its own table of texts and steps through it by dragging.
        d->valueTexts2 = Texts(row).release();
        // The table was released from its unique_ptr just above, so ownsTexts2 has to be true here
        // for the dial to take it over.
        d->useTextTable2 = true;
        d->useTextTable = false;
        d->ownsTexts2 = true;
        d->dragPixels = row.dragPixels;
        d->fineDragPixels = row.fineDragPixels;
        d->steppedDrag = true;
    } else if (row.stepValueTexts) {
        // The pointer is read once, while the dial is made, so LoadControls must allocate
        // stepValueTexts before it makes the columns. ownsTexts2 stays false because the panel
        // keeps the table and several dials point to it.
        d->valueTexts2 = stepValueTexts.get();
        d->useTextTable2 = true;
        d->useTextTable = false;
        d->ownsTexts2 = false;
        // "- - -" in the panel's colour, nearly invisible.
        d->specialValue = 0;
        d->specialColour = C(colourPanel);
        d->useSpecialColour = true;
    }
    // A zone of zero width means the row gives none, and the dial's own zone is kept.
    if (row.valueZone.Width() > 0) d->SetValueZone(row.valueZone);
    return d;
}

// Turns one layout row into one control, hooks it to ParseEvent, gives it its tip, records its
// binding and hands it to the panel. Called once for a single row and once per column for a column
// row.
void SPluginPanel::Make(const PanelRow& row, int n)
{
    const int column = n - 1;
    // With row.x = 20, columnStep = 25 and n = 3, column is 2 and x is 70. With n = 0 column is
    // -1, so the condition keeps it out of the sum and x stays row.x.
    const int x = row.x + row.columnStep * (n > 0 ? column : 0);
    const Text name = Format(row.name, n);
    std::unique_ptr<SControl> control;
    // Stays null for the title, which has no value; ParseEvent then works with 0.
    vrel::gui::SIValueHolder<int>* value = nullptr;
    switch (row.kind) {
    case PanelRow::Kind::Title: {
        auto title = std::make_unique<vrel::gui::SImageLabel>(
            globals, this, globals->NextId(), name.c_str(), row.style, row.x, row.y, row.width,
            row.height, static_cast<int>(window));
        title->LoadBackground(static_cast<void*>(vrel::images::text_logo), row.width, row.height);
        titleLabel = title.get();
        control = std::move(title);
        break;
    }
    case PanelRow::Kind::Button: {
        auto button = MakeButton(row, name.c_str(), Format(row.label, n).c_str(), x);
        value = button.get();
        // LoadControls makes the columns in rising order, so position k in stepButtons is column
        // k. ParseEvent and the refresh code index it that way, as they do stepValueDials.
        if (row.act == Act::ChooseStep) stepButtons.push_back(button.get());
        if (row.follow == Follow::Channel) channelButtons.push_back(button.get());
        control = std::move(button);
        break;
    }
    case PanelRow::Kind::Dial: {
        auto dial = MakeDial(row, name.c_str(), x);
        value = dial.get();
        if (row.stepValueTexts) stepValueDials.push_back(dial.get());
        control = std::move(dial);
        break;
    }
    }

    control->AddEventListener(this, row.Event());
    if (row.tip) {
        const Text tip = Format(row.tip, n);
        control->SetTooltip(tooltip, tip.c_str(), 0);
        tooltipTexts.emplace_back(control.get(), tip);
    }
    control->Show();
    // A per-column row gives the parameter of its first column: base 20 in column 2 would bind 22.
    // A negative value stays as it is, so adding the column can't turn "none" into a real index.
    const int parameter = row.parameter < 0 || !row.perColumn ? row.parameter
                                                              : row.parameter + column;
    // Recorded before the release below, while control still holds the pointer. The binding keeps
    // the row's address, so rows must come from the lasting PanelLayout tables and not from a
    // temporary.
    bindings.push_back(Binding{&row, control.get(), value, parameter, n > 0 ? column : -1});
    // The panel owns its children from here.
    Add(control.release());
}

// The order matters: the tool tip comes first because Make passes it to the controls, the step
// texts come before the columns that point to them, the lookups by role need the finished
// bindings, and the background is painted last.
void SPluginPanel::LoadControls()
{
    // Rounded dark tips with a red arrow, an orange first line, a bold second.
    // The tool tip adds itself to the panel, which owns it from then on.
    tooltip = new vrel::gui::SToolTip(this, true);
    tooltip->SetColours(C(colourPanel), C(colourPanel), C(colourPanel), C(colourText),
                        C(colourText), C(colourText), C(colourText));
    tooltip->tipTextColour = C(colourText);
    tooltip->firstLineHighlight = true;
    tooltip->firstLineColour = C(colourThruLit);
    tooltip->arrowColour = C(colourSignal);
    tooltip->roundedTip = true;
    tooltip->secondLineBold = true;

    SetColours(C(colourPanel), C(colourPanel), C(colourPanel), C(colourText), C(colourText),
               C(colourText), C(colourText));

    bindings.reserve(PanelLayout::ControlCount);
    for (const PanelRow& row : PanelLayout::Upper) Make(row, 0);

    stepValueTexts = std::make_unique<ValueText[]>(StepValueTextCount);
    stepValueTexts[0].Set("- - -");
    // Entry 0 is taken by the text for no value, so the number shown is one less than the index: 1
    // shows "000" and 61 shows "060".
    for (int v = 1; v < StepValueTextCount; ++v) stepValueTexts[v].Append(8, "%03i", v - 1);

    // The column loop is the outer one, so a column is complete before the next begins. This keeps
    // the step vectors in column order.
    for (int n = 1; n <= PanelLayout::Columns; ++n)
        for (const PanelRow& row : PanelLayout::Column) Make(row, n);
    for (const PanelRow& row : PanelLayout::Lower) Make(row, 0);

    // The single controls by their roles, which the special rules and the
    // tests name.
    auto bound = [&](int parameter, Act act) -> SControl* {
        // The parameter alone is not enough to tell controls apart: copy and paste both have -1
        // and differ only in their act. The first match wins.
        for (const Binding& b : bindings)
            if (b.parameter == parameter && b.row->act == act) return b.control;
        return nullptr;
    };
    auto button = [&](int parameter, Act act = Act::Automate) {
        // The cast is unchecked, so the layout must give this parameter and act to a button row;
        // the same holds for dials below.
        return static_cast<Button*>(bound(parameter, act));
    };
    auto dial = [&](int parameter) { return static_cast<Dial*>(bound(parameter, Act::Automate)); };
    resetButton = button(Param::Reset, Act::Pulse);
    triggerButton = button(Param::Trigger, Act::Pulse);
    copyButton = button(-1, Act::CopyProgram);
    pasteButton = button(-1, Act::PasteProgram);
    presetSwitchButton = button(Param::PresetSwitch);
    resetPresetButton = button(Param::ResetOnSwitch);
    thruButton = button(Param::MidiThru);
    inThruButton = button(Param::InputThru);
    asInputButton = button(Param::ChannelSame);
    playModeDial = dial(Param::PlayMode);
    triggerNumberDial = dial(Param::TriggerNumber);
    triggerFormatDial = dial(Param::TriggerFormat);
    outputNumberDial = dial(Param::OutputNumber);
    outputFormatDial = dial(Param::OutputFormat);
    // Kept so that MouseStateChanged can tell a press on the title's place while the title itself
    // is hidden.
    titleRect = titleLabel->Rect();

    RefreshPanel();
}
// Names SControl's version directly, so an override in SWindow would be passed over.
void SPluginPanel::Focussing(bool focus)
{
    SControl::Focussing(focus);
}

// ---------------------------------------------------------------- painting

void SPluginPanel::PaintBands()
{
    // Draws to whatever device drawing has at the moment, so the caller must first switch it to
    // backDevice and afterwards switch it back.
    auto* d = drawing;
    d->SetPen(statdata.FindPen(C(colourPresetBand)));
    d->SetBrush(statdata.FindBrush(C(colourPresetBand)));
    d->FillRoundedRect(20, 45, 427, 75, 7, 7);

    d->SetFont(SharedFont(10));
    d->SetTextColour(C(colourText), false);
    // The band was filled again just before, which wipes the previous name. Drawing a new name
    // without that fill would leave the old one showing through.
    d->DrawText(programName, 23, 47);

    d->SetPen(statdata.FindPen(C(colourLowerBand)));
    d->SetBrush(statdata.FindBrush(C(colourLowerBand)));
    d->FillRoundedRect(20, 114, 427, 180, 7, 7);

    d->SetPen(statdata.FindPen(C(colourControlBackground)));
    d->SetBrush(statdata.FindBrush(C(colourControlBackground)));
    // Must follow both rounded bands. This strip runs from y 65 to 120 and covers the bottom of
    // the upper band, which ends at 75, and the top of the lower one, which starts at 114, so the
    // three join into one shape.
    d->FillRect(20, 65, 427, 120);
    d->FillRoundedRect(85, 124, 165, 149, 7, 7);
    d->FillRoundedRect(280, 124, 360, 149, 7, 7);

    d->SetTextColour(C(colourMuted), false);
    d->DrawText("INPUT", 42, 130);
    d->DrawText("OUTPUT", 367, 130);
}

// Redirects drawing to the back bitmap, paints everything there and then asks for a repaint of the
// window. Does nothing when the window has no drawing or the bitmap has no pixmap.
void SPluginPanel::RefreshPanel()
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap) return;
    SDrawDevice* saved = drawing->GetDevice();
    drawing->SetDevice(backDevice.get());

    const Rectangle r = Rect();
    // Calls the base painting by name, because the panel's own Draw would copy the bitmap onto
    // itself. The rectangle is moved to the origin, since the bitmap starts at 0, 0 wherever the
    // panel lies.
    SControl::Draw(Rectangle{0, 0, r.right - r.left, r.bottom - r.top});
    drawing->SetFont(SharedFont(7));
    drawing->SetTextColour(C(colourText), false);
    Text version(Identity::ProductName);
    version.Append(" ");
    version.Append(Identity::VersionText);
    drawing->DrawText(version.c_str(), 110, 14);
    drawing->SetTextColour(C(colourMuted), false);
    drawing->DrawText(Identity::VendorName, 210, 14);
    drawing->DrawText("VST Plugin Technology by Steinberg", 150, 28);
    // The result is ignored because the bands are painted here in any case; the call is needed so
    // that programName is current before PaintBands draws it.
    TakeProgramName();
    PaintBands();

    // Has to happen before anything else paints, or later drawing would land in the bitmap instead
    // of the window.
    drawing->SetDevice(saved);
    Refresh();
}

bool SPluginPanel::TakeProgramName()
{
    // Zeroed first, so without a plug-in the name is empty.
    char name[VSTPluginProgram::NameSize] = {};
    if (plugin) plugin->getProgramName(name);
    // Closes the string even if the plug-in filled the whole buffer, which keeps the comparison
    // below within bounds.
    name[VSTPluginProgram::NameSize - 1] = 0;
    if (std::strcmp(name, programName) == 0) return false;
    std::memcpy(programName, name, sizeof programName);
    return true;
}

// The cheap counterpart of RefreshPanel: it redraws only the bands, and only after a change of
// name, so frequent full refreshes cost no painting when nothing changed.
void SPluginPanel::RefreshLabels()
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap) return;
    // The program's name is all the bands show that changes.
    if (!TakeProgramName()) return;
    SDrawDevice* saved = drawing->GetDevice();
    drawing->SetDevice(backDevice.get());
    PaintBands();
    drawing->SetDevice(saved);
    Refresh();
}

// Ignores the rectangle it is given and copies the whole bitmap each time.
void SPluginPanel::Draw(const Rectangle&)
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap) return;
    const Rectangle r = Rect();
    drawing->DrawMemory(backDevice.get(), 0, 0, 0, 0, r.right - r.left, r.bottom - r.top);
    // Drawn on the window and not into the bitmap, so a change of the indicator needs no repaint
    // of the background.
    if (tooltip) tooltip->DrawTiprect(drawing);
}

// ------------------------------------------------------------------- input

void SPluginPanel::MouseStateChanged(bool* state, int code)
{
    SControl::MouseStateChanged(state, code);
    using namespace vrel::gui::context;
    // Only single and double presses of the three buttons go on from here; releases and other
    // codes have been passed to the base and end here.
    const bool press = code == msButton1 || code == msButton3 || code == msButton2;
    const bool doublePress = code == msDouble1 || code == msDouble3 || code == msDouble2;
    if (!press && !doublePress) return;
    if (!input) return;
    // Where the press happened, not where the pointer is by now.
    const Point p{input->pressX, input->pressY};
    if (tooltip && tooltip->indicatorRect.Contains(p.x, p.y)) {
        tooltip->ToggleTooltips();
        // Painted by the dispatcher, serialised with every other paint.
        RefreshRectangle(tooltip->indicatorRect);
    }
    // Brings back a title that Act::HideTitle has hidden; for a title that is showing it changes
    // nothing.
    if (titleLabel && titleRect.Contains(p.x, p.y)) titleLabel->Show();
}

// Gives null for a sender without a binding, such as the panel itself, whose timer ticks
// ParseEvent therefore drops.
const SPluginPanel::Binding* SPluginPanel::BindingOf(const SControl* sender) const
{
    for (const Binding& b : bindings)
        if (b.control == sender) return &b;
    return nullptr;
}

void SPluginPanel::Automate(int index, float value)
{
    if (!plugin) return;
    // Through the editor, which makes the host call on a thread of the host's.
    if (plugin->editor)
        plugin->editor->Automate(index, value);
    else
        plugin->setParameterAutomated(index, value);
}

// Finds the sender's binding and does what its row's act says. Controls hold whole numbers, so the
// value is brought to the parameter's range with the inverse of the scale that SetFromPlugin uses
// in the other direction.
void SPluginPanel::ParseEvent(SEvent* event)
{
    if (!event || !EventHandled(event->type) || !event->sender || !plugin) return;
    const Binding* b = BindingOf(event->sender);
    // A control may send more than one type of event; only the one its row names counts, so one
    // user action is not handled twice.
    if (!b || event->type != b->row->Event()) return;
    // The value is read back from the control, not taken from the event.
    const float value = b->value ? static_cast<float>(b->value->GetValue())
                                       * Param::Inverse(b->row->scale)
                                 : 0.0f;
    switch (b->row->act) {
    case Act::HideTitle:
        titleLabel->Hide();
        return;
    case Act::Automate:
        Automate(b->parameter, value);
        return;
    case Act::SetPlain:
        // Sets the plug-in directly, so unlike the Automate cases nothing is recorded for the
        // host.
        plugin->setParameter(b->parameter, value);
        return;
    case Act::Pulse:
        // The leading 0 makes the 1 a real change whatever the parameter held before, and the
        // closing 0 leaves it ready for the next click.
        Automate(b->parameter, 0.0f);
        Automate(b->parameter, 1.0f);
        Automate(b->parameter, 0.0f);
        return;
    case Act::ChooseStep: {
        // The column is used as an index, so this act belongs only in column rows; elsewhere the
        // column is -1.
        const auto k = static_cast<std::size_t>(b->column);
        // A step without a value can't become the next step: its button is set back to 0 and the
        // parameter is left alone.
        if (stepValueDials[k]->GetValue() == 0)
            stepButtons[k]->SetValue(0, false);
        else
            Automate(Param::NextStep, NextStepValue(b->column));
        return;
    }
    case Act::CopyProgram:
        plugin->copySelProgram();
        return;
    case Act::PasteProgram:
        plugin->pasteSelProgram();
        return;
    }
}

// ----------------------------------------------------------------- refresh

float SPluginPanel::Get(int index)
{
    return plugin ? plugin->getParameter(index) : 0.0f;
}

// Reads the step dials as well as the parameter, so the dials must be up to date before the call.
void SPluginPanel::LightNextStep()
{
    // Each button is set once: the lit one is not put out and lit again.
    const int n = Param::Quantise(Get(Param::NextStep), Param::NextStepScale);
    for (std::size_t k = 0; k < stepButtons.size(); ++k) {
        // With next step 5 and dial 5 at 0, no button is lit. The same happens when the parameter
        // gives a number that matches no column.
        const bool lit = static_cast<int>(k) == n && stepValueDials[k]->GetValue() > 0;
        stepButtons[k]->SetValue(lit ? 1 : 0, false);
    }
}

void SPluginPanel::RefreshAsInput()
{
    // Reads the channel buttons, not the plug-in, so they must be set first. One channel button at
    // 1 puts the as-input button out; with all of them at 0 it is lit.
    bool any = false;
    for (Button* b : channelButtons) any = any || b->GetValue() == 1;
    asInputButton->SetValue(any ? 0 : 1, false);
}

void SPluginPanel::RefreshOutputFormat()
{
    // Works as a test for above zero with a small margin: 0.5 and 1 both set the dial to 1 and
    // hide the number dial, while 0 shows it again.
    if (Get(Param::OutputFormat) >= 1e-10f) {
        outputFormatDial->SetValue(1, false);
        outputNumberDial->Hide();
    } else {
        outputFormatDial->SetValue(0, false);
        outputNumberDial->Show();
    }
}

// Needs a binding with a value holder, so rows that follow a parameter must be buttons or dials.
// Returns the quantised value, which spares callers a second read.
int SPluginPanel::SetFromPlugin(const Binding& b)
{
    const int v = Param::Quantise(Get(b.parameter), b.row->scale);
    b.value->SetValue(v, false);
    return v;
}

void SPluginPanel::RefreshBound(const Binding& b)
{
    switch (b.row->follow) {
    case Follow::Nothing:
        return;
    case Follow::Value:
        SetFromPlugin(b);
        return;
    case Follow::Channel:
        // The button must be set before RefreshAsInput, which works out its result from the
        // channel buttons.
        SetFromPlugin(b);
        RefreshAsInput();
        return;
    case Follow::AsInput:
        // Switching as-input on clears the channel buttons; at 0 they keep what they show.
        if (SetFromPlugin(b) > 0)
            for (Button* c : channelButtons) c->SetValue(0, false);
        return;
    case Follow::StepValue: {
        // Unlike the full refresh, this case can also change the plug-in: a first value entered in
        // column 3 while no step is next makes 3 the next step.
        const int v = SetFromPlugin(b);
        stepButtons[static_cast<std::size_t>(b.column)]->Enable(v > 0);
        // A step that gets a value while none is next becomes the next step.
        if (Param::Quantise(Get(Param::NextStep), Param::NextStepScale) == VSTPluginProgram::NoStep
            && v > 0)
            plugin->setParameter(Param::NextStep, NextStepValue(b.column));
        return;
    }
    case Follow::NextStep:
        LightNextStep();
        return;
    case Follow::OutputFormat:
        RefreshOutputFormat();
        return;
    }
}

void SPluginPanel::RefreshControls(long index)
{
    // Also protects the indexing by column below, which needs a button for each step.
    if (!plugin || stepButtons.size() != Param::StepCount) return;
    if (index != -1) {
        // The first binding of the index: the 16 step buttons share index 5.
        for (const Binding& b : bindings)
            if (b.parameter == index) return RefreshBound(b);
        // An index without a control on the panel is ignored.
        return;
    }
    // The first pass sets the controls that depend on the plug-in alone; those that depend on
    // other controls wait until the loop is done.
    for (const Binding& b : bindings) {
        switch (b.row->follow) {
        case Follow::Value:
        case Follow::Channel:
            SetFromPlugin(b);
            break;
        case Follow::StepValue:
            // The dial is set first and its new value decides whether the step's button can be
            // used.
            stepButtons[static_cast<std::size_t>(b.column)]->Enable(SetFromPlugin(b) > 0);
            break;
        case Follow::OutputFormat:
            RefreshOutputFormat();
            break;
        case Follow::Nothing:
        case Follow::AsInput:
        case Follow::NextStep:
            // Derived below from the controls set here.
            break;
        }
    }
    // Only now do all the step dials hold their new values, which decide whether the next step may
    // be lit.
    LightNextStep();
    // From the channel buttons, not from index 11.
    RefreshAsInput();
    // A full refresh may follow a change of program, so the name in the band is checked as well.
    RefreshLabels();
}
