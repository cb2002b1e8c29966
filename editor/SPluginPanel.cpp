#include "editor/SPluginPanel.h"

#include <X11/Xlib.h>

#include "editor/SGlobals.h"
#include "editor/SPluginEditor.h"
#include "editor/SStaticData.h"
#include "plugin/Identity.h"
#include "plugin/Param.h"
#include "plugin/PlayMode.h"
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

namespace {

int C(int index)
{
    return statdata.Colour(index);
}

vrel::gui::context::SDrawFont* SharedFont(int size)
{
    return statdata.FindFont(size, false, false);
}

// Event types the panel hears.
constexpr int kClick = vrel::gui::eventClick;
constexpr int kValueChange = vrel::gui::eventValueChange;
constexpr int kTimerTick = vrel::gui::eventTimerTick;

// 1/127 and 1/16 as the products the host sees.
constexpr float kNumberStep = 0.007874016f;
constexpr float kStepStep = 0.0625f;
constexpr float kStepValueStep = 0.0078125f;
constexpr float kPlayModeStep = 0.1f;

SPluginPanel::ValueText* Texts(std::initializer_list<const char*> texts)
{
    auto* table = new SPluginPanel::ValueText[texts.size()];
    std::size_t i = 0;
    for (const char* t : texts) table[i++].Set(t);
    return table;
}

// A dial that shows its own table of texts and steps through it by dragging.
void SteppedTexts(SPluginPanel::Dial* d, std::initializer_list<const char*> texts, int dragPixels,
                  int fineDragPixels)
{
    d->valueTexts2 = Texts(texts);
    d->useTextTable2 = true;
    d->useTextTable = false;
    d->ownsTexts2 = true;
    d->dragPixels = dragPixels;
    d->fineDragPixels = fineDragPixels;
    d->steppedDrag = true;
}

} // namespace

SPluginPanel::SPluginPanel(SGlobals* g, SControl* p, unsigned i, const char* n, int s, int x, int y,
                           int width, int height, int hostWindow, bool flag)
    : SWindow(g, p, i, n, s, x, y, width, height, hostWindow, flag)
{
    EnableEventHandler(kClick);
    EnableEventHandler(kValueChange);
    EnableEventHandler(kTimerTick);
    AddEventListener(this, kTimerTick);
    backBitmap = new SDrawBitmap(nullptr, width, height, false);
    backDevice = new SDrawMemoryDevice(drawing ? drawing->GetDevice() : nullptr, backBitmap);
}

SPluginPanel::~SPluginPanel()
{
    // The dials that share the table are children, deleted after this body;
    // they do not own it and never read it while being deleted.
    delete[] stepValueTexts;
    stepValueTexts = nullptr;
    delete backDevice;
    backDevice = nullptr;
    delete backBitmap;
    backBitmap = nullptr;
}

// ------------------------------------------------------------------ layout

void SPluginPanel::Finish(SControl* control, int eventType, const char* tip)
{
    control->AddEventListener(this, eventType);
    if (tip) {
        control->SetTooltip(tooltip, tip, 0);
        tooltipTexts.emplace_back(control, Text(tip));
    }
    control->Show();
    Add(control);
}

SPluginPanel::Button* SPluginPanel::MakeButton(const char* name, int x, int y, int w, int h,
                                               int style, int bg, int bgLit, int parentBg,
                                               const char* label, int fontSize, int type)
{
    auto* b = new Button(globals, this, globals->NextId(), name, style, x, y, w, h,
                         static_cast<int>(window), false);
    b->SetColours(C(bg), C(bgLit), C(parentBg), C(colourText), C(colourText), C(colourText),
                  C(colourText));
    b->SetLabel(label, SharedFont(fontSize), 0);
    b->SetType(type);
    b->SetLabelColours(C(colourText), C(colourLabelDimmed));
    b->SetHoverColours(C(colourText), C(colourText));
    return b;
}

SPluginPanel::Dial* SPluginPanel::MakeDial(const char* name, int x, int y, int w, int h, int style,
                                           int bg, int bgLit, int parentBg, int fontSize, int max,
                                           bool setRange, int labelColour, int hoverOff,
                                           int controlB)
{
    auto* d = new Dial(globals, this, static_cast<int>(globals->NextId()), name, style, x, y, w, h,
                       false, true, static_cast<int>(window), 0, 0, max, 0);
    d->SetColours(C(bg), C(bgLit), C(parentBg), C(colourText), C(colourText), C(colourText),
                  C(colourText));
    d->SetLabel("", SharedFont(fontSize), 0);
    d->SetValueFont(SharedFont(fontSize));
    if (setRange) d->SetValueRange(0, max, 0);
    d->SetLabelColours(C(labelColour), C(colourLabelDimmed));
    d->SetHoverColours(C(hoverOff), C(colourMuted));
    d->SetControlColours(C(colourControlBackground), C(controlB), C(colourControlBackground),
                         C(colourControlBackground));
    return d;
}

void SPluginPanel::LoadControls()
{
    // Rounded dark tips with a red arrow, an orange first line, a bold second.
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

    titleLabel = new vrel::gui::SImageLabel(globals, this, globals->NextId(), "(PWLK) Label: Title",
                                            0, 75, 10, 300, 34, static_cast<int>(window));
    titleLabel->LoadBackground(static_cast<void*>(vrel::images::text_logo), 300, 34);
    Finish(titleLabel, kClick, nullptr);
    titleRect = titleLabel->Rect();

    resetButton = MakeButton("(PWLK) Button: Reset", 377, 20, 50, 20, 0x10, colourMuted,
                             colourControlBackground, colourPanel, "Reset", 8, 2);
    Finish(resetButton, kClick,
           "Action:\nReset State\n(move step)\n   \nFW | FW-BW | Random:\nFirst Step\n   \n"
           "BW | BW-FW:\nLast Step");

    playModeDial = MakeDial("(PWLK) Control: Play Mode", 20, 20, 50, 20, 0x30,
                            colourControlBackground, colourControlBackground, colourPanel, 8,
                            static_cast<int>(PlayMode::Random), true, colourPlayModeLabel,
                            colourPanel, colourControlBackground);
    SteppedTexts(playModeDial, {"FW", "BW", "FW - BW", "BW - FW", "Random"}, 10, 25);
    playModeDial->SetValueZone(Rectangle{0, 0, 32, 18});
    Finish(playModeDial, kValueChange,
           "Option:\nSelect Play Mode\n   \nFW | Forward Direction\nBW | Backward Direction\n"
           "FW-BW | Forward/Backward Alternating\nBW-FW | Backward/Forward Alternating\n"
           "Random | Choosing Random Step\n");

    presetSwitchButton = MakeButton("(PWLK) Button: Preset Switching", 379, 47, 45, 16, 0,
                                    colourControlBackground, colourSignal, colourPresetBand,
                                    "Preset", 7, 4);
    Finish(presetSwitchButton, kClick, "Option:\nEnable Preset Switching\n(via Program Changes)");
    copyButton = MakeButton("(PWLK) Button: Copy Preset", 322, 47, 16, 16, 0,
                            colourControlBackground, colourMuted, colourPresetBand, "C", 7, 2);
    Finish(copyButton, kClick, "Action:\nCopy Preset");
    pasteButton = MakeButton("(PWLK) Button: Paste Preset", 341, 47, 16, 16, 0,
                             colourControlBackground, colourMuted, colourPresetBand, "P", 7, 2);
    Finish(pasteButton, kClick, "Action:\nPaste Preset");
    resetPresetButton = MakeButton("(PWLK) Button: Reset Preset", 360, 47, 16, 16, 0,
                                   colourControlBackground, colourResetLit, colourPresetBand, "R",
                                   7, 4);
    Finish(resetPresetButton, kClick, "Option:\nReset Preset\non Preset Switching");

    thruButton = MakeButton("(PWLK) Button: Thru", 224, 127, 50, 20, 0x10, colourPanel,
                            colourThruLit, colourLowerBand, "Thru", 8, 4);
    thruButton->SetLabelColourActive(C(colourControlBackground));
    Finish(thruButton, kClick, "Option:\nMidi Through\n(non-triggering formats)");
    inThruButton = MakeButton("(PWLK) Button: In-Thru", 170, 127, 50, 20, 0x10, colourPanel,
                              colourThruLit, colourLowerBand, "In-Thru", 8, 4);
    inThruButton->SetLabelColourActive(C(colourControlBackground));
    Finish(inThruButton, kClick, "Option:\nMidi Through\n(triggering format)");

    stepValueTexts = new ValueText[kStepValueTexts];
    stepValueTexts[0].Set("- - -");
    for (int v = 1; v < kStepValueTexts; ++v) stepValueTexts[v].Append(8, "%03i", v - 1);

    // One column after the other: step button, step-value dial and channel
    // button of one n take consecutive identifiers.
    Text text;
    Text label;
    for (int n = 1; n <= kSteps; ++n) {
        const int x = 25 + 25 * (n - 1);
        text.Clear();
        text.Append(48, "(PWLK) Button: Step(%i)", n);
        label.Clear();
        label.Append(8, "%i", n);
        Button* step = MakeButton(text.c_str(), x, 72, 20, 15, 0x40000, colourControlBackground,
                                  colourStepLit, colourPanel, label.c_str(), 7, 4);
        step->SetLabelColourActive(C(colourControlBackground));
        step->SetFrameColour(C(colourStepFrame), C(colourStepLit), C(colourMuted));
        text.Clear();
        text.Append(32, "Option:\nStep Event\n(%i)\n   ", n);
        text.Append("\nBlue | Next Step\nYellow | Enabled\nGray | Disabled"
                    "\n  \n(will be skipped\nif disabled)");
        Finish(step, kClick, text.c_str());
        stepButtons.push_back(step);

        text.Clear();
        text.Append(48, "(PWLK) Button: Step Value(%i)", n);
        Dial* value = MakeDial(text.c_str(), x, 97, 20, 15, 0x20, colourControlBackground,
                               colourControlBackground, colourControlBackground, 7,
                               Param::StepScale, true, colourStepValueLabel,
                               colourControlBackground, colourControlBackground);
        value->valueTexts2 = stepValueTexts;
        value->useTextTable2 = true;
        value->useTextTable = false;
        value->ownsTexts2 = false;
        value->specialValue = 0;
        value->specialColour = C(colourPanel);
        value->useSpecialColour = true;
        text.Clear();
        text.Append(32, "Option:\nStep Value\n(%i)\n   ", n);
        text.Append("\n(either CC Value or\nPC Number depending on\nOutput Settings)"
                    "\n   \nif no value is set\nthe step will be disabled");
        Finish(value, kValueChange, text.c_str());
        stepValueDials.push_back(value);

        text.Clear();
        text.Append(48, "(PWLK) Button: Channel(%i)", n);
        label.Clear();
        label.Append(8, "%02i", n);
        Button* channel = MakeButton(text.c_str(), 135 + 18 * (n - 1), 158, 16, 16, 0,
                                     colourControlBackground, colourAccent, colourLowerBand,
                                     label.c_str(), 8, 4);
        Point offset{1, 0};
        channel->SetLabelOffset(offset);
        text.Clear();
        text.Append(32, "Option:\nOutput Channel\n(%i)", n);
        Finish(channel, kClick, text.c_str());
        channelButtons.push_back(channel);
    }

    asInputButton = MakeButton("(PWLK) Button: Channel(as input)", 80, 158, 52, 16, 0,
                               colourControlBackground, colourResetLit, colourLowerBand, "As Input",
                               8, 4);
    Point offset{1, 0};
    asInputButton->SetLabelOffset(offset);
    Finish(asInputButton, kClick, "Option:\nOutput Channel\n(same as input)");
    triggerButton = MakeButton("(PWLK) Button: Trigger", 24, 156, 50, 20, 0, colourAccent,
                               colourMuted, colourLowerBand, "Trigger", 8, 2);
    Finish(triggerButton, kClick, "Action:\nTrigger next Step");

    triggerNumberDial = MakeDial("(PWLK) Control: Trigger Number", 127, 127, 28, 18, 0x30,
                                 colourControlBackground, colourControlBackground,
                                 colourControlBackground, 10, Param::NumberScale, false, colourText,
                                 colourControlBackground, colourText);
    Finish(triggerNumberDial, kValueChange, "Option:\nSet Trigger\n(Note or CC Number)");
    triggerFormatDial = MakeDial("(PWLK) Control: Trigger Format", 90, 127, 32, 18, 0x30,
                                 colourControlBackground, colourControlBackground,
                                 colourControlBackground, 10, 1, true, colourStepLit,
                                 colourControlBackground, colourText);
    SteppedTexts(triggerFormatDial, {"Note", "CC"}, 16, 40);
    Finish(triggerFormatDial, kValueChange,
           "Option:\nSelect Trigger Format\n   \nNote | MIDI Note-On Event"
           "\nCC | MIDI Control Change Event");
    outputNumberDial = MakeDial("(PWLK) Control: Output Number", 323, 127, 28, 18, 0x30,
                                colourControlBackground, colourControlBackground,
                                colourControlBackground, 10, Param::NumberScale, false, colourText,
                                colourControlBackground, colourText);
    Finish(outputNumberDial, kValueChange, "Option:\nSelect Output Number");
    outputFormatDial = MakeDial("(PWLK) Control: Output Format", 285, 127, 32, 18, 0x30,
                                colourControlBackground, colourControlBackground,
                                colourControlBackground, 10, 1, true, colourStepLit,
                                colourControlBackground, colourText);
    SteppedTexts(outputFormatDial, {"CC", "PC"}, 16, 40);
    Finish(outputFormatDial, kValueChange,
           "Option:\nSelect Output Format\n   \nCC | MIDI Control Change Event"
           "\nPC | MIDI Program Change Event");

    RefreshPanel();
}

void SPluginPanel::Focussing(bool focus)
{
    SControl::Focussing(focus);
}

// ---------------------------------------------------------------- painting

void SPluginPanel::PaintBands()
{
    auto* d = drawing;
    d->SetPen(statdata.FindPen(C(colourPresetBand)));
    d->SetBrush(statdata.FindBrush(C(colourPresetBand)));
    d->FillRoundedRect(20, 45, 427, 75, 7, 7);

    if (plugin) plugin->getProgramName(programName);
    programName[kProgramNameSize - 1] = 0;
    d->SetFont(SharedFont(10));
    d->SetTextColour(C(colourText), false);
    d->DrawText(programName, 23, 47);

    d->SetPen(statdata.FindPen(C(colourLowerBand)));
    d->SetBrush(statdata.FindBrush(C(colourLowerBand)));
    d->FillRoundedRect(20, 114, 427, 180, 7, 7);

    d->SetPen(statdata.FindPen(C(colourControlBackground)));
    d->SetBrush(statdata.FindBrush(C(colourControlBackground)));
    d->FillRect(20, 65, 427, 120);
    d->FillRoundedRect(85, 124, 165, 149, 7, 7);
    d->FillRoundedRect(280, 124, 360, 149, 7, 7);

    d->SetTextColour(C(colourMuted), false);
    d->DrawText("INPUT", 42, 130);
    d->DrawText("OUTPUT", 367, 130);
}

void SPluginPanel::RefreshPanel()
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap) return;
    SDrawDevice* saved = drawing->GetDevice();
    drawing->SetDevice(backDevice);

    const Rectangle r = Rect();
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
    PaintBands();

    drawing->SetDevice(saved);
    Refresh();
}

void SPluginPanel::RefreshLabels()
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap) return;
    SDrawDevice* saved = drawing->GetDevice();
    drawing->SetDevice(backDevice);
    PaintBands();
    drawing->SetDevice(saved);
    Refresh();
}

void SPluginPanel::Draw(const Rectangle&)
{
    if (!drawing || !backDevice || !backBitmap || !backBitmap->pixmap) return;
    const Rectangle r = Rect();
    drawing->DrawMemory(backDevice, 0, 0, 0, 0, r.right - r.left, r.bottom - r.top);
    if (tooltip) tooltip->DrawTiprect(drawing);
}

// ------------------------------------------------------------------- input

void SPluginPanel::MouseStateChanged(bool* state, int code)
{
    SControl::MouseStateChanged(state, code);
    using namespace vrel::gui::context;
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
    if (titleLabel && titleRect.Contains(p.x, p.y)) titleLabel->Show();
}

template <typename T>
int SPluginPanel::ColumnOf(const std::vector<T*>& list, const SControl* sender) const
{
    if (list.empty()) return -1;
    const long k = (static_cast<long>(sender->id) - static_cast<long>(list.front()->id)) / 3;
    if (k < 0 || k >= static_cast<long>(list.size()) || list[static_cast<std::size_t>(k)] != sender)
        return -1;
    return static_cast<int>(k);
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

void SPluginPanel::ParseEvent(SEvent* event)
{
    if (!event || !EventHandled(event->type) || !event->sender || !plugin) return;
    SControl* s = event->sender;
    auto valueOf = [](Button* b) { return static_cast<float>(b->GetValue()); };

    if (event->type == kClick) {
        if (s == titleLabel) {
            titleLabel->Hide();
        } else if (s == resetButton || s == triggerButton) {
            const int index = s == resetButton ? Param::Reset : Param::Trigger;
            Automate(index, 0.0f);
            Automate(index, 1.0f);
            Automate(index, 0.0f);
        } else if (s == thruButton) {
            Automate(Param::MidiThru, valueOf(thruButton));
        } else if (s == inThruButton) {
            Automate(Param::InputThru, valueOf(inThruButton));
        } else if (s == copyButton) {
            plugin->copySelProgram();
        } else if (s == pasteButton) {
            plugin->pasteSelProgram();
        } else if (s == presetSwitchButton) {
            Automate(Param::PresetSwitch, valueOf(presetSwitchButton));
        } else if (s == resetPresetButton) {
            Automate(Param::ResetOnSwitch, valueOf(resetPresetButton));
        } else if (s == asInputButton) {
            Automate(Param::ChannelSame, valueOf(asInputButton));
        } else if (int k = ColumnOf(stepButtons, s); k >= 0) {
            if (stepValueDials[static_cast<std::size_t>(k)]->GetValue() == 0)
                stepButtons[static_cast<std::size_t>(k)]->SetValue(0, false);
            else
                Automate(Param::NextStep, static_cast<float>(k) * kStepStep);
        } else if (int n = ColumnOf(channelButtons, s); n >= 0) {
            Automate(Param::ChannelIndex(n), valueOf(channelButtons[static_cast<std::size_t>(n)]));
        }
        return;
    }
    if (event->type == kValueChange) {
        auto* dial = dynamic_cast<Dial*>(s);
        if (!dial) return;
        const int v = dial->GetValue();
        if (dial == triggerNumberDial)
            Automate(Param::TriggerNumber, static_cast<float>(v) * kNumberStep);
        else if (dial == outputNumberDial)
            Automate(Param::OutputNumber, static_cast<float>(v) * kNumberStep);
        else if (dial == triggerFormatDial)
            Automate(Param::TriggerFormat, static_cast<float>(v));
        else if (dial == outputFormatDial)
            Automate(Param::OutputFormat, static_cast<float>(v));
        else if (dial == playModeDial)
            Automate(Param::PlayMode, static_cast<float>(v) * kPlayModeStep);
        else if (int k = ColumnOf(stepValueDials, s); k >= 0)
            // Not automated: the host does not see the step values.
            plugin->setParameter(Param::StepIndex(k), static_cast<float>(v) * kStepValueStep);
    }
}

// ----------------------------------------------------------------- refresh

float SPluginPanel::Get(int index)
{
    return plugin ? plugin->getParameter(index) : 0.0f;
}

void SPluginPanel::LightNextStep()
{
    for (Button* b : stepButtons) b->SetValue(0, false);
    const int n = Param::Quantise(Get(Param::NextStep), Param::NextStepScale);
    if (n >= 0 && n < kSteps) {
        const std::size_t k = static_cast<std::size_t>(n);
        stepButtons[k]->SetValue(stepValueDials[k]->GetValue() > 0 ? 1 : 0, false);
    }
}

void SPluginPanel::RefreshAsInput()
{
    bool any = false;
    for (Button* b : channelButtons) any = any || b->GetValue() == 1;
    asInputButton->SetValue(any ? 0 : 1, false);
}

void SPluginPanel::RefreshOutputFormat()
{
    if (Get(Param::OutputFormat) >= 1e-10f) {
        outputFormatDial->SetValue(1, false);
        outputNumberDial->Hide();
    } else {
        outputFormatDial->SetValue(0, false);
        outputNumberDial->Show();
    }
}

void SPluginPanel::RefreshControls(long index)
{
    if (!plugin || stepButtons.size() != kSteps) return;
    auto flag = [&](int i) { return Param::Quantise(Get(i), 1); };
    switch (index) {
    case -1: {
        playModeDial->SetValue(Param::Quantise(Get(Param::PlayMode), Param::PlayModeScale), false);
        presetSwitchButton->SetValue(flag(Param::PresetSwitch), false);
        resetPresetButton->SetValue(flag(Param::ResetOnSwitch), false);
        thruButton->SetValue(flag(Param::MidiThru), false);
        inThruButton->SetValue(flag(Param::InputThru), false);
        for (int k = 0; k < kSteps; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            stepButtons[i]->SetValue(0, false);
            stepValueDials[i]->SetValue(Param::Quantise(Get(Param::StepIndex(k)), Param::StepScale),
                                        false);
            stepButtons[i]->Enable(stepValueDials[i]->GetValue() > 0);
            channelButtons[i]->SetValue(flag(Param::ChannelIndex(k)), false);
        }
        LightNextStep();
        triggerNumberDial->SetValue(Param::Quantise(Get(Param::TriggerNumber), Param::NumberScale),
                                    false);
        outputNumberDial->SetValue(Param::Quantise(Get(Param::OutputNumber), Param::NumberScale),
                                   false);
        triggerFormatDial->SetValue(flag(Param::TriggerFormat), false);
        RefreshOutputFormat();
        RefreshAsInput();
        RefreshLabels();
        return;
    }
    case Param::PresetSwitch:
        presetSwitchButton->SetValue(flag(Param::PresetSwitch), false);
        return;
    case Param::ResetOnSwitch:
        resetPresetButton->SetValue(flag(Param::ResetOnSwitch), false);
        return;
    case Param::MidiThru:
        thruButton->SetValue(flag(Param::MidiThru), false);
        return;
    case Param::InputThru:
        inThruButton->SetValue(flag(Param::InputThru), false);
        return;
    case Param::NextStep:
        LightNextStep();
        return;
    case Param::PlayMode:
        playModeDial->SetValue(Param::Quantise(Get(Param::PlayMode), Param::PlayModeScale), false);
        return;
    case Param::TriggerFormat:
        triggerFormatDial->SetValue(flag(Param::TriggerFormat), false);
        return;
    case Param::TriggerNumber:
        triggerNumberDial->SetValue(Param::Quantise(Get(Param::TriggerNumber), Param::NumberScale),
                                    false);
        return;
    case Param::OutputFormat:
        RefreshOutputFormat();
        return;
    case Param::OutputNumber:
        outputNumberDial->SetValue(Param::Quantise(Get(Param::OutputNumber), Param::NumberScale),
                                   false);
        return;
    case Param::ChannelSame:
        asInputButton->SetValue(flag(Param::ChannelSame), false);
        if (asInputButton->GetValue() > 0)
            for (Button* b : channelButtons) b->SetValue(0, false);
        return;
    default:
        break;
    }
    if (Param::IsChannel(static_cast<int>(index))) {
        const std::size_t n = static_cast<std::size_t>(index - Param::Channel1);
        channelButtons[n]->SetValue(flag(static_cast<int>(index)), false);
        RefreshAsInput();
    } else if (Param::IsStep(static_cast<int>(index))) {
        const int k = static_cast<int>(index) - Param::Step0;
        const int v = Param::Quantise(Get(static_cast<int>(index)), Param::StepScale);
        stepValueDials[static_cast<std::size_t>(k)]->SetValue(v, false);
        stepButtons[static_cast<std::size_t>(k)]->Enable(v > 0);
        // A step that gets a value while none is next becomes the next step.
        if (Param::Quantise(Get(Param::NextStep), Param::NextStepScale) == kSteps && v > 0)
            plugin->setParameter(Param::NextStep, static_cast<float>(k) * kStepStep);
    }
}
