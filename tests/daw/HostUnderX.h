// A real host's GUI under an Xvfb of its own: starts both, finds the host's windows and the panel, reads the panel's pixels, and acts as a user and a window manager would.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <sys/types.h>

#include "tests/daw/EditedBank.h"

namespace pwtest {

// A program running in the background with its output in a file of its own.
class Spawned {
public:
    Spawned() = default;
    ~Spawned();
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    // Starts `argv` with exactly `environment`, standard input from /dev/null,
    // standard output and error into `log`, in a process group of its own.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::filesystem::path& log);
    bool Running();
    // Waits for the exit until `timeout`; the exit code, or -1 on a signal or the deadline.
    int Wait(std::chrono::milliseconds timeout);
    // SIGTERM, a wait up to `timeout`, and only then SIGKILL; the exit code as Wait.
    int Stop(std::chrono::milliseconds timeout);
    std::string Output() const;
    pid_t Pid() const { return pid; }
    bool Exited() const { return exited; }

private:
    pid_t pid = -1;
    bool exited = false;
    int status = 0;
    std::filesystem::path logPath;
};

// Polls `done` every 50 ms until it holds or `timeout` passes (by the clock:
// a loaded machine starts a host in many seconds).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// A throw-away folder under /tmp, removed with everything in it.
class ScratchDir {
public:
    explicit ScratchDir(const char* prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return root; }

private:
    std::filesystem::path root;
};

// What a host's saved file holds of the plug-in.
struct SavedPlugin {
    float thru = -1.0f, playMode = -1.0f; // -1 for none
    Bytes chunk;
    std::string text; // the plug-in's part of the file, for a failure message
};

class HostUnderX {
public:
    // Starts an Xvfb on a free display and connects to it; Ok() says whether it did.
    HostUnderX();
    ~HostUnderX();
    HostUnderX(const HostUnderX&) = delete;
    HostUnderX& operator=(const HostUnderX&) = delete;

    bool Ok() const { return display != nullptr; }
    const std::string& DisplayName() const { return name; }
    Display* Connection() const { return display; }

    // The host, started with `environment` and DISPLAY naming our server.
    bool StartHost(const std::vector<std::string>& argv, std::vector<std::string> environment,
                   const std::filesystem::path& log);
    Spawned& Host() { return host; }

    // The first top-level window (a child of the root) whose name holds `part`, or 0.
    Window TopLevel(const std::string& part);
    Window WaitForTopLevel(const std::string& part, std::chrono::milliseconds timeout);
    // The mapped window that carries the plug-in's "_XEventProc", or 0.
    Window Panel();
    // The top-level window that holds `w`.
    Window TopLevelOf(Window w);
    // Where `w`'s origin lies on the screen.
    bool RootPosition(Window w, int& x, int& y);
    // The screen's pixel at (x, y) of `w` as 0xRRGGBB: what a user sees there.
    unsigned long Pixel(Window w, int x, int y);
    // Whether every background spot and text of the panel shows its colour.
    bool PanelPainted(Window panel);
    // The spots and texts that do not, for a failure message.
    std::string PanelFaults(Window panel);

    void MoveTo(Window w, int x, int y);
    void Click(Window w, int x, int y, unsigned button = 1, int count = 1);
    // Gives `w` the focus (no window manager does it) and types a key with a
    // modifier held ("Control_L", "Alt_L").
    void Key(Window w, const char* modifier, const char* keysym);
    // What a window manager sends when the user closes a window.
    void SendDeleteWindow(Window w);

    // Repeats `gesture` (what a user does to open the editor; false when it
    // got nowhere) until the panel shows, as hosts lose clicks that come
    // while they are busy, and asserts that it shows and is painted.
    void OpenPanel(const std::function<bool()>& gesture, const std::string& which, Window& panel);
    // Closes the panel's own top-level window as a window manager would and
    // asserts that it goes.
    void ClosePanel(Window panel, Window main);
    // Thru on, and the play mode a wheel step on: the edits that
    // ExpectedBanks::edited holds.
    void FirstGestures(Window panel);
    // The play mode's next wheel step: ExpectedBanks::again.
    void SecondGesture(Window panel);
    // Ctrl+S to `main`, and asserts that `file` changes and is whole again
    // (holds `closing`).
    void Save(Window main, const std::filesystem::path& file, const std::string& closing,
              const std::string& which);
    // The round each host's test makes: opens the editor by `gesture` (as
    // OpenPanel), the first gestures, a save and its check; closes the
    // editor, opens it again (`again` says how the host does), the second
    // gesture, a save and its check. `read` takes the plug-in out of the
    // saved `file`; `ours` is the panel, for ExpectQuit.
    void EditSaveAndReopen(Window main, const std::function<bool()>& gesture,
                           const std::filesystem::path& file, const std::string& closing,
                           const std::function<SavedPlugin(const std::string&)>& read,
                           const ExpectedBanks& banks, const std::string& again, Window& ours);
    // Waits for the host to quit and expects it to exit with 0 and with no X
    // error about the windows of the client that made `ours`.
    void ExpectQuit(std::chrono::milliseconds timeout, Window ours, const std::string& step);

    // More to tell in Report(), such as a server's output.
    void AlsoReport(std::function<std::string()> more) { extra = std::move(more); }
    // Every top-level window with its name, size and place, for a failure message.
    std::string TopLevels();
    // The step that failed, the top-level windows, and the host's output.
    std::string Report(const std::string& step);

private:
    std::string name;
    Display* display = nullptr;
    Spawned xvfb;
    Spawned host;
    std::filesystem::path xvfbLog;
    std::function<std::string()> extra;
};

// A file's whole content; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The X errors in a host's output whose resource id comes from the client
// that made `ours` (the same id base): errors about our windows.
std::vector<std::string> XErrorsNaming(const std::string& output, Window ours);

} // namespace pwtest
