// The editor's panel: the one window that holds every control, paints the background and ties the controls to the plug-in.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "editor/PanelLayout.h"
#include "plugin/VSTPluginProgramBank.h"
#include "vrel/data/datastring.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SDial.h"
#include "vrel/gui/SImageLabel.h"
#include "vrel/gui/SToolTip.h"
#include "vrel/gui/SWindow.h"

class VSTPlugin;

namespace vrel::gui::context {
class SDrawBitmap;
class SDrawMemoryDevice;
} // namespace vrel::gui::context

class SPluginPanel : public vrel::gui::SWindow {
public:
    using Button = vrel::gui::SButton<false>;
    using Dial = vrel::gui::SDial<int>;
    using ValueText = Dial::ValueText;
    using Text = vrel::data::datastring<32>;

    // "- - -" for no value, then the MIDI values 000 to 127.
    static constexpr int StepValueTextCount = Param::StepScale + 1;

    // One created control and what binds it: the event side finds the sender
    // here, the refresh side the parameter.
    struct Binding {
        const PanelRow* row;
        vrel::gui::SControl* control;
        // The control's value; null for the title.
        vrel::gui::SIValueHolder<int>* value;
        // The parameter index, -1 for none.
        int parameter;
        // The step column, 0 to 15; -1 outside the columns.
        int column;
    };

    SPluginPanel(SGlobals* globals, vrel::gui::SControl* parent, unsigned id, const char* name,
                 int style, int x, int y, int width, int height, int hostWindow, bool flag);
    ~SPluginPanel() override;

    void LoadControls() override;
    void Focussing(bool focus) override;
    void RefreshControls(long index) override;
    void Draw(const vrel::gui::Rectangle& r) override;
    void MouseStateChanged(bool* state, int code) override;
    void ParseEvent(vrel::gui::SEvent* event) override;

    // Paints the whole background into backBitmap, once.
    void RefreshPanel();
    // Repaints the part of the background that shows the plug-in's state.
    void RefreshLabels();

    VSTPlugin* plugin = nullptr;
    char programName[VSTPluginProgram::NameSize] = {};
    // The device is declared last, so that it goes before its bitmap.
    std::unique_ptr<vrel::gui::context::SDrawBitmap> backBitmap;
    std::unique_ptr<vrel::gui::context::SDrawMemoryDevice> backDevice;

    vrel::gui::SImageLabel* titleLabel = nullptr;
    vrel::gui::Rectangle titleRect{0, 0, 0, 0};
    Button* resetButton = nullptr;
    Button* presetSwitchButton = nullptr;
    Button* resetPresetButton = nullptr;
    Button* thruButton = nullptr;
    Button* inThruButton = nullptr;
    Button* copyButton = nullptr;
    Button* pasteButton = nullptr;
    Button* asInputButton = nullptr;
    Button* triggerButton = nullptr;
    Dial* playModeDial = nullptr;
    Dial* triggerNumberDial = nullptr;
    Dial* outputNumberDial = nullptr;
    Dial* triggerFormatDial = nullptr;
    Dial* outputFormatDial = nullptr;
    std::vector<Button*> stepButtons;
    std::vector<Dial*> stepValueDials;
    std::vector<Button*> channelButtons;
    // Shared by the 16 step-value dials; owned here.
    std::unique_ptr<ValueText[]> stepValueTexts;
    // The tool-tip window of every control; a child, created first.
    vrel::gui::SToolTip* tooltip = nullptr;
    // Every control's tool-tip text, in creation order.
    std::vector<std::pair<vrel::gui::SControl*, Text>> tooltipTexts;
    // Every control but the tool tip, in creation order.
    std::vector<Binding> bindings;

private:
    // Steps shared by RefreshPanel and RefreshLabels: the bands, the program
    // name and the painted words, into the back bitmap.
    void PaintBands();
    // Reads the program's name into programName; whether it changed.
    bool TakeProgramName();
    float Get(int index);
    void Automate(int index, float value);
    // Creates the control of a row (n: the step column, 1 to 16; 0 outside
    // the columns), adds it and binds it.
    void Make(const PanelRow& row, int n);
    std::unique_ptr<Button> MakeButton(const PanelRow& row, const char* name, const char* label,
                                       int x);
    std::unique_ptr<Dial> MakeDial(const PanelRow& row, const char* name, int x);
    const Binding* BindingOf(const vrel::gui::SControl* sender) const;
    // Sets a control to its parameter at its scale; the value set.
    int SetFromPlugin(const Binding& b);
    // A single-index refresh of one bound control.
    void RefreshBound(const Binding& b);
    // Step button n <- 1 when n (the next step) holds a value, every other <- 0.
    void LightNextStep();
    void RefreshAsInput();
    void RefreshOutputFormat();
};
