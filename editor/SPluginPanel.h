// The editor's panel: the one window that holds every control, paints the background and ties the controls to the plug-in.
#pragma once

#include <utility>
#include <vector>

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

    static constexpr int kProgramNameSize = 48;
    static constexpr int kSteps = 16;
    static constexpr int kStepValueTexts = 129;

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
    char programName[kProgramNameSize] = {};
    vrel::gui::context::SDrawBitmap* backBitmap = nullptr;
    vrel::gui::context::SDrawMemoryDevice* backDevice = nullptr;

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
    ValueText* stepValueTexts = nullptr;
    // The tool-tip window of every control; a child, created first.
    vrel::gui::SToolTip* tooltip = nullptr;
    // Every control's tool-tip text, in creation order.
    std::vector<std::pair<vrel::gui::SControl*, Text>> tooltipTexts;

private:
    // Steps shared by RefreshPanel and RefreshLabels: the bands, the program
    // name and the painted words, into the back bitmap.
    void PaintBands();
    float Get(int index);
    void Automate(int index, float value);
    Button* MakeButton(const char* name, int x, int y, int w, int h, int style, int bg, int bgLit,
                       int parentBg, const char* label, int fontSize, int type);
    Dial* MakeDial(const char* name, int x, int y, int w, int h, int style, int bg, int bgLit,
                   int parentBg, int fontSize, int max, bool setRange, int labelColour,
                   int hoverOff, int controlB);
    void Finish(vrel::gui::SControl* control, int eventType, const char* tip);
    // The position (0..15) of a sender in a list of step-column controls,
    // from the identifiers, which the columns take three at a time; -1 when
    // the sender is not in the list.
    template <typename T>
    int ColumnOf(const std::vector<T*>& list, const vrel::gui::SControl* sender) const;
    // Step button n <- 1 when n (the next step) holds a value, every other <- 0.
    void LightNextStep();
    void RefreshAsInput();
    void RefreshOutputFormat();
};
