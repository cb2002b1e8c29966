// The panel's controls as data: one row per control, in creation order, with its place, look, tool tip and binding.
#pragma once

#include <iterator>

#include "editor/SStaticData.h"
#include "plugin/Param.h"
#include "plugin/PlayMode.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SDial.h"
#include "vrel/gui/SEvent.h"
#include "vrel/gui/SLabel.h"

// One control. In the step columns the name, label and tip are printf
// formats of the column number n (1 to 16) and x moves by columnStep.
// Colours are indices of the colour table.
struct PanelRow {
    enum class Kind { Title, Button, Dial };
    // What an event of the control does.
    enum class Act {
        HideTitle,
        Automate,   // the host is told: value / scale
        SetPlain,   // value / scale, not automated: the host does not see the step values
        Pulse,      // 0, 1, 0: one action, and the parameter is left at 0
        ChooseStep, // the column becomes the next step, if its step has a value
        CopyProgram,
        PasteProgram,
    };
    // How a refresh sets the control from its parameter.
    enum class Follow {
        Nothing,
        Value,        // the parameter at the control's scale
        Channel,      // as Value; then "As Input" from the channel buttons
        AsInput,      // as Value; on, it clears the channel buttons
        StepValue,    // as Value; enables the step button; may choose the next step
        NextStep,     // lights the step button of the next step
        OutputFormat, // also hides the output number for Program Change
    };

    Kind kind;
    const char* name;
    int x, y, width, height;
    int columnStep = 0;
    int style = 0;
    int background = colourControlBackground;
    int backgroundLit = colourControlBackground;
    int parentBackground = colourControlBackground;
    int fontSize = 0;
    const char* tip = nullptr;

    // Buttons.
    const char* label = "";
    int type = vrel::gui::buttonPush;
    int activeLabel = -1; // SetLabelColourActive; -1 leaves it
    bool stepFrame = false;
    bool labelOffset = false; // one pixel to the right

    // Dials: a range 0..max, labelled in labelColour, outlined in hoverOff
    // while not hovered, the handle's second colour in handleOther.
    int max = 0;
    bool setRange = true;
    int labelColour = colourText;
    int hoverOff = colourControlBackground;
    int handleOther = colourText;
    // Own value texts, indexed by the value; up to the first null.
    const char* texts[5] = {};
    bool stepValueTexts = false; // the panel's shared table instead
    int dragPixels = 0;          // with own texts: stepped dragging
    int fineDragPixels = 0;
    vrel::gui::Rectangle valueZone{};

    // The binding: what an event of the control does, the parameter (the
    // first of the row's 16 when perColumn) and its scale.
    Act act = Act::Automate;
    int parameter = -1;
    bool perColumn = false;
    int scale = 1;
    Follow follow = Follow::Nothing;

    // The panel hears clicks from buttons and the title, value changes from dials.
    constexpr int Event() const
    {
        return kind == Kind::Dial ? vrel::gui::eventValueChange : vrel::gui::eventClick;
    }
};

struct PanelLayout {
    using Kind = PanelRow::Kind;
    using Act = PanelRow::Act;
    using Follow = PanelRow::Follow;
    static constexpr int Rounded = vrel::gui::styleRounded;
    // The dials' own style bit; no widget reads it.
    static constexpr int DialStyle = 0x20;
    static constexpr int Toggle = vrel::gui::buttonNotifyOff;

    // clang-format off
    static constexpr PanelRow Upper[] = {
        {.kind = Kind::Title, .name = "(PWLK) Label: Title", .x = 75, .y = 10, .width = 300, .height = 34,
         .act = Act::HideTitle},
        {.kind = Kind::Button, .name = "(PWLK) Button: Reset", .x = 377, .y = 20, .width = 50, .height = 20,
         .style = Rounded, .background = colourMuted, .parentBackground = colourPanel, .fontSize = 8,
         .tip = "Action:\nReset State\n(move step)\n   \nFW | FW-BW | Random:\nFirst Step\n   \n"
                "BW | BW-FW:\nLast Step",
         .label = "Reset", .act = Act::Pulse, .parameter = Param::Reset},
        {.kind = Kind::Dial, .name = "(PWLK) Control: Play Mode", .x = 20, .y = 20, .width = 50, .height = 20,
         .style = DialStyle | Rounded, .parentBackground = colourPanel, .fontSize = 8,
         .tip = "Option:\nSelect Play Mode\n   \nFW | Forward Direction\nBW | Backward Direction\n"
                "FW-BW | Forward/Backward Alternating\nBW-FW | Backward/Forward Alternating\n"
                "Random | Choosing Random Step\n",
         .max = static_cast<int>(PlayMode::Random), .labelColour = colourPlayModeLabel,
         .hoverOff = colourPanel, .handleOther = colourControlBackground,
         .texts = {"FW", "BW", "FW - BW", "BW - FW", "Random"}, .dragPixels = 10, .fineDragPixels = 25,
         .valueZone = {0, 0, 32, 18}, .parameter = Param::PlayMode, .scale = Param::PlayModeScale, .follow = Follow::Value},
        {.kind = Kind::Button, .name = "(PWLK) Button: Preset Switching", .x = 379, .y = 47, .width = 45, .height = 16,
         .backgroundLit = colourSignal, .parentBackground = colourPresetBand, .fontSize = 7,
         .tip = "Option:\nEnable Preset Switching\n(via Program Changes)",
         .label = "Preset", .type = Toggle, .parameter = Param::PresetSwitch, .follow = Follow::Value},
        {.kind = Kind::Button, .name = "(PWLK) Button: Copy Preset", .x = 322, .y = 47, .width = 16, .height = 16,
         .backgroundLit = colourMuted, .parentBackground = colourPresetBand, .fontSize = 7,
         .tip = "Action:\nCopy Preset", .label = "C", .act = Act::CopyProgram},
        {.kind = Kind::Button, .name = "(PWLK) Button: Paste Preset", .x = 341, .y = 47, .width = 16, .height = 16,
         .backgroundLit = colourMuted, .parentBackground = colourPresetBand, .fontSize = 7,
         .tip = "Action:\nPaste Preset", .label = "P", .act = Act::PasteProgram},
        {.kind = Kind::Button, .name = "(PWLK) Button: Reset Preset", .x = 360, .y = 47, .width = 16, .height = 16,
         .backgroundLit = colourResetLit, .parentBackground = colourPresetBand, .fontSize = 7,
         .tip = "Option:\nReset Preset\non Preset Switching",
         .label = "R", .type = Toggle, .parameter = Param::ResetOnSwitch, .follow = Follow::Value},
        {.kind = Kind::Button, .name = "(PWLK) Button: Thru", .x = 224, .y = 127, .width = 50, .height = 20,
         .style = Rounded, .background = colourPanel, .backgroundLit = colourThruLit,
         .parentBackground = colourLowerBand, .fontSize = 8,
         .tip = "Option:\nMidi Through\n(non-triggering formats)",
         .label = "Thru", .type = Toggle, .activeLabel = colourControlBackground,
         .parameter = Param::MidiThru, .follow = Follow::Value},
        {.kind = Kind::Button, .name = "(PWLK) Button: In-Thru", .x = 170, .y = 127, .width = 50, .height = 20,
         .style = Rounded, .background = colourPanel, .backgroundLit = colourThruLit,
         .parentBackground = colourLowerBand, .fontSize = 8,
         .tip = "Option:\nMidi Through\n(triggering format)",
         .label = "In-Thru", .type = Toggle, .activeLabel = colourControlBackground,
         .parameter = Param::InputThru, .follow = Follow::Value},
    };

    // One step column: its step button, step-value dial and channel button
    // are made together, so that they take consecutive identifiers.
    static constexpr PanelRow Column[] = {
        {.kind = Kind::Button, .name = "(PWLK) Button: Step(%i)", .x = 25, .y = 72, .width = 20, .height = 15,
         .columnStep = 25, .style = vrel::gui::styleOutlineFrame, .backgroundLit = colourStepLit,
         .parentBackground = colourPanel, .fontSize = 7,
         .tip = "Option:\nStep Event\n(%i)\n   \nBlue | Next Step\nYellow | Enabled\nGray | Disabled"
                "\n  \n(will be skipped\nif disabled)",
         .label = "%i", .type = Toggle, .activeLabel = colourControlBackground, .stepFrame = true,
         .act = Act::ChooseStep, .parameter = Param::NextStep, .scale = Param::NextStepScale, .follow = Follow::NextStep},
        {.kind = Kind::Dial, .name = "(PWLK) Button: Step Value(%i)", .x = 25, .y = 97, .width = 20, .height = 15,
         .columnStep = 25, .style = DialStyle, .fontSize = 7,
         .tip = "Option:\nStep Value\n(%i)\n   \n(either CC Value or\nPC Number depending on\nOutput Settings)"
                "\n   \nif no value is set\nthe step will be disabled",
         .max = Param::StepScale, .labelColour = colourStepValueLabel,
         .handleOther = colourControlBackground, .stepValueTexts = true,
         .act = Act::SetPlain, .parameter = Param::Step0, .perColumn = true,
         .scale = Param::StepScale, .follow = Follow::StepValue},
        {.kind = Kind::Button, .name = "(PWLK) Button: Channel(%i)", .x = 135, .y = 158, .width = 16, .height = 16,
         .columnStep = 18, .backgroundLit = colourAccent, .parentBackground = colourLowerBand, .fontSize = 8,
         .tip = "Option:\nOutput Channel\n(%i)",
         .label = "%02i", .type = Toggle, .labelOffset = true,
         .parameter = Param::Channel1, .perColumn = true, .follow = Follow::Channel},
    };

    static constexpr PanelRow Lower[] = {
        {.kind = Kind::Button, .name = "(PWLK) Button: Channel(as input)", .x = 80, .y = 158, .width = 52, .height = 16,
         .backgroundLit = colourResetLit, .parentBackground = colourLowerBand, .fontSize = 8,
         .tip = "Option:\nOutput Channel\n(same as input)",
         .label = "As Input", .type = Toggle, .labelOffset = true,
         .parameter = Param::ChannelSame, .follow = Follow::AsInput},
        {.kind = Kind::Button, .name = "(PWLK) Button: Trigger", .x = 24, .y = 156, .width = 50, .height = 20,
         .background = colourAccent, .backgroundLit = colourMuted, .parentBackground = colourLowerBand,
         .fontSize = 8, .tip = "Action:\nTrigger next Step",
         .label = "Trigger", .act = Act::Pulse, .parameter = Param::Trigger},
        {.kind = Kind::Dial, .name = "(PWLK) Control: Trigger Number", .x = 127, .y = 127, .width = 28, .height = 18,
         .style = DialStyle | Rounded, .fontSize = 10,
         .tip = "Option:\nSet Trigger\n(Note or CC Number)",
         .max = Param::NumberScale, .setRange = false,
         .parameter = Param::TriggerNumber, .scale = Param::NumberScale, .follow = Follow::Value},
        {.kind = Kind::Dial, .name = "(PWLK) Control: Trigger Format", .x = 90, .y = 127, .width = 32, .height = 18,
         .style = DialStyle | Rounded, .fontSize = 10,
         .tip = "Option:\nSelect Trigger Format\n   \nNote | MIDI Note-On Event"
                "\nCC | MIDI Control Change Event",
         .max = 1, .labelColour = colourStepLit,
         .texts = {"Note", "CC"}, .dragPixels = 16, .fineDragPixels = 40,
         .parameter = Param::TriggerFormat, .follow = Follow::Value},
        {.kind = Kind::Dial, .name = "(PWLK) Control: Output Number", .x = 323, .y = 127, .width = 28, .height = 18,
         .style = DialStyle | Rounded, .fontSize = 10, .tip = "Option:\nSelect Output Number",
         .max = Param::NumberScale, .setRange = false,
         .parameter = Param::OutputNumber, .scale = Param::NumberScale, .follow = Follow::Value},
        {.kind = Kind::Dial, .name = "(PWLK) Control: Output Format", .x = 285, .y = 127, .width = 32, .height = 18,
         .style = DialStyle | Rounded, .fontSize = 10,
         .tip = "Option:\nSelect Output Format\n   \nCC | MIDI Control Change Event"
                "\nPC | MIDI Program Change Event",
         .max = 1, .labelColour = colourStepLit,
         .texts = {"CC", "PC"}, .dragPixels = 16, .fineDragPixels = 40,
         .parameter = Param::OutputFormat, .follow = Follow::OutputFormat},
    };
    // clang-format on

    static constexpr int Columns = Param::StepCount;
    static constexpr int ControlCount = static_cast<int>(
        std::size(Upper) + Columns * std::size(Column) + std::size(Lower));
};

// The columns pair each step with an output channel.
static_assert(Param::ChannelCount == PanelLayout::Columns);
static_assert(PanelLayout::ControlCount == 63);
