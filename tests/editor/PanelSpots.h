// Spots of the painted panel with the colour each must show, for every test that reads the panel's pixels.
#pragma once

namespace pwtest {

struct PanelSpot {
    const char* what;
    int x;
    int y;
    unsigned long rgb;
};

// Painted texts: some pixel of each box shows the colour.
struct PanelTextBox {
    const char* what;
    int left, top, right, bottom;
    unsigned long rgb;
};

namespace panel_colour {
constexpr unsigned long C0 = 0xffffff, C5 = 0x640000, C10 = 0x0000ff, C20 = 0x000000,
                        C23 = 0x8a9196, C24 = 0x4d5154, C26 = 0x2c2c2c;
// Inside the lit step's box.
constexpr unsigned long StepLit = 0x00ffff;
} // namespace panel_colour

// The left edge of step box k (0..15) in panel pixels; the row of boxes
// spans y 70..80.
constexpr int StepX(int k)
{
    return 25 + 25 * k;
}

constexpr PanelSpot PanelBackground[] = {
    {"outline of the frame", 0, 100, panel_colour::C10},
    {"frame band, left", 5, 100, panel_colour::C20},
    {"frame band, bottom", 200, 186, panel_colour::C20},
    {"frame band, right", 445, 100, panel_colour::C20},
    {"corner square", 5, 5, panel_colour::C10},
    {"panel background", 15, 100, panel_colour::C24},
    {"preset band", 300, 63, panel_colour::C5},
    {"step band", 47, 100, panel_colour::C20},
    {"lower band", 300, 177, panel_colour::C26},
    {"black field behind the trigger dials", 162, 135, panel_colour::C20},
    {"black field behind the output dials", 282, 135, panel_colour::C20},
};

constexpr PanelTextBox PanelTexts[] = {
    {"INPUT", 42, 130, 75, 142, panel_colour::C23},
    {"OUTPUT", 367, 130, 410, 142, panel_colour::C23},
    {"program name", 23, 47, 90, 60, panel_colour::C0},
};

} // namespace pwtest
