// The spots of the painted panel and their colours, which every test of a host's editor window checks.
#pragma once

namespace pwtest {

// Spots of the painted panel and the colour each must show.
struct Spot {
    const char* what;
    int x;
    int y;
    unsigned long rgb;
};

constexpr unsigned long C0 = 0xffffff, C5 = 0x640000, C10 = 0x0000ff, C20 = 0x000000,
                        C23 = 0x8a9196, C24 = 0x4d5154, C26 = 0x2c2c2c;

constexpr Spot kBackground[] = {
    {"outline of the frame", 0, 100, C10},
    {"frame band, left", 5, 100, C20},
    {"frame band, bottom", 200, 186, C20},
    {"frame band, right", 445, 100, C20},
    {"corner square", 5, 5, C10},
    {"panel background", 15, 100, C24},
    {"preset band", 300, 63, C5},
    {"step band", 47, 100, C20},
    {"lower band", 300, 177, C26},
    {"black field behind the trigger dials", 162, 135, C20},
    {"black field behind the output dials", 282, 135, C20},
};

} // namespace pwtest
