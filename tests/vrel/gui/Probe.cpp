/*
 * Appends the arguments of each call to a list, or raises a counter, so that a test can compare
 * afterwards what arrived. Draw and DrawOutlines also run the base class; the other overrides only
 * record.
 */
#include "Probe.h"

#include <algorithm>

namespace pwtest {

void Probe::MouseStateChanged(bool* state, int code)
{
    MouseCall call{code, {}};
    // state must hold at least msCount flags. They are copied, so a later change to the caller's
    // array leaves the record alone.
    std::copy(state, state + vrel::gui::context::msCount, call.state.begin());
    mouse.push_back(call);
}

void Probe::KeyStateChanged(int code, bool pressed, int modifiers, int kind)
{
    keys.push_back({code, pressed, modifiers, kind});
}

void Probe::Draw(const Rectangle& r)
{
    ++draws;
    lastDraw = r;
    SWindow::Draw(r);
}

void Probe::DrawRegion(vrel::gui::context::SDrawRegion* region)
{
    regions.push_back(region);
}

void Probe::DrawArea(unsigned area)
{
    areas.push_back(area);
}

void Probe::DrawOutlines(const Rectangle& r)
{
    outlines.push_back(r);
    SWindow::DrawOutlines(r);
}

void Probe::CloseDialog()
{
    ++dialogCloses;
}

std::vector<int> Probe::Codes() const
{
    std::vector<int> codes;
    for (const MouseCall& c : mouse) codes.push_back(c.code);
    return codes;
}

void Probe::Clear()
{
    mouse.clear();
    keys.clear();
    draws = 0;
    regions.clear();
    areas.clear();
    outlines.clear();
    dialogCloses = 0;
}

} // namespace pwtest
