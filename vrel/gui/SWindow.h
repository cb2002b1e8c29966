// The container control: owns its child controls and destroys them with itself.
#pragma once

#include <vector>

#include "vrel/gui/SControl.h"

namespace vrel::gui {

// The id is a copy taken when the control was added and does not follow later changes; Remove
// matches by the control pointer instead.
struct SWindowID {
    SControl* control;
    int id;
};

class SWindow : public SControl {
public:
    SWindow() = default;
    SWindow(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
            int y, int width, int height, int hostWindow, bool flag);

    ~SWindow() override;
    void CleanRessources() override;
    void EnableChildren(bool enable) override;
    void Minimized() override;
    void WindowClose() override;
    void WindowMinimize(bool b) override;
    void WindowMaximize(bool b) override;
    void MousePosition(int x, int y) override;
    void UpdateModifiers(int key, bool pressed) override;
    void TimerProc(int id) override;
    void Run() override;
    void Stop() override;
    void EnableHandlers() override;
    void ShowMenu(const Point& at) override;
    void CloseMenu() override;
    bool IsSubcontrol(unsigned id) override;

    // Appended after the control's interface.
    virtual void Add(SControl* control);
    virtual void Remove(SControl* control, bool destroy);
    // Differs from the inherited overload only in the signedness of its argument, so the
    // argument's type decides which runs: int compares X window ids, unsigned asks by control id.
    virtual bool IsSubcontrol(int window);
    virtual void Loop();
    virtual SMenu* GetMenu();
    virtual void SetMenu(SMenu* m);
    virtual void TooltipEnable(bool enable);

    // Owning despite the raw pointers: entries still present at destruction are deleted, last
    // added first.
    std::vector<SWindowID> children;
    // -1 stands for no child added so far, in both bounds.
    int lowestId = -1;
    int highestId = -1;
    SMenu* menu = nullptr;
    bool menuShown = false;
    // Written by Run and Stop, read by Loop before each event.
    bool running = false;

private:
    void DeleteChildren();
};

} // namespace vrel::gui
