// The editor's panel: the one window that holds every control, paints the background and ties the controls to the plug-in.
#pragma once

#include "vrel/gui/SWindow.h"

class VSTPlugin;

namespace vrel::gui::context {
class SDrawBitmap;
class SDrawMemoryDevice;
} // namespace vrel::gui::context

class SPluginPanel : public vrel::gui::SWindow {
public:
    static constexpr int kProgramNameSize = 48;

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

private:
    // Steps shared by RefreshPanel and RefreshLabels: the bands, the program
    // name and the painted words, into the back bitmap.
    void PaintBands();
};
