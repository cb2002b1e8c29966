// gtest before Xlib, whose macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "tests/daw/HostUnderX.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/ardour/ChildProcess.h"
#include "tests/daw/EditedBank.h"
#include "tests/editor/PanelSpots.h"
#include "testing/WindowTree.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace pwtest {

namespace {

// Windows come and go while we look at them: an error about one that has
// gone is no fault of the test.
int IgnoreErrors(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the process. With this one a failed request just returns
    // zero or null, which the callers check.
    return 0;
}

// IsViewable means that the window and all its ancestors are mapped. A window that has gone counts
// as not viewable.
bool Viewable(Display* d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

bool HasProperty(Display* d, Window w, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit unit is enough, as only the presence matters. A missing property is still a
    // Success, with the type left at None.
    if (XGetWindowProperty(d, w, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data)
        != Success)
        return false;
    if (data) XFree(data);
    return type != None;
}

// Searches depth first below `w`, without testing `w` itself, and returns 0 if nothing matches. A
// window that is not viewable is skipped with its whole subtree, since nothing in it can be
// viewable.
Window FindWithProperty(Display* d, Window w, Atom property)
{
    for (Window child : pwtest::WindowChildren(d, w)) {
        if (!Viewable(d, child)) continue;
        if (HasProperty(d, child, property)) return child;
        if (Window inner = FindWithProperty(d, child, property)) return inner;
    }
    return 0;
}

} // namespace

Spawned::~Spawned()
{
    if (pid > 0 && !exited) Stop(5s);
}

bool Spawned::Start(const std::vector<std::string>& argv,
                    const std::vector<std::string>& environment, const fs::path& log)
{
    logPath = log;
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return false;
    // A test that crashes takes its host, server and jackd with it; a
    // SIGTERM, so that jackd still cleans up its shared memory.
    pid = StartChild(argv, environment, out, true);
    // The child holds its own copy of the descriptor, so the parent's is no longer needed.
    close(out);
    if (pid < 0) return false;
    // Set anew because one object may start several children in turn, as the constructor of
    // HostUnderX does with its servers. The earlier child must have been stopped first, as its pid
    // is overwritten.
    exited = false;
    return true;
}

bool Spawned::Running()
{
    if (pid <= 0 || exited) return false;
    // This also reaps the child. A pid can be waited for only once, so `exited` and `status` keep
    // the result for later calls.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) exited = true;
    return !exited;
}

// -1 stands for a timeout as well as for death by a signal; Stop tells the two apart by asking
// Running again.
int Spawned::Wait(std::chrono::milliseconds timeout)
{
    WaitUntil([&] { return !Running(); }, timeout);
    if (!exited || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Asks with SIGTERM first and kills the process group only after the timeout. A child that has
// already ended keeps its exit code; one ended by a signal gives -1.
int Spawned::Stop(std::chrono::milliseconds timeout)
{
    if (pid <= 0) return -1;
    if (Running()) {
        kill(pid, SIGTERM);
        if (Wait(timeout) < 0 && Running()) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            exited = true;
        }
    }
    // Helpers the program left behind in its group go with it.
    kill(-pid, SIGKILL);
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Spawned::Output() const
{
    return logPath.empty() ? std::string() : ReadFile(logPath);
}

// The condition is tested before the deadline, so it runs at least once even with a zero timeout,
// and once more after the last sleep. A condition that itself waits can carry the call past the
// timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

ScratchDir::ScratchDir(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp writes the real name into the pattern. On failure `root` stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data())) root = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
}

// Starts a private X server and connects to it. If that fails, `display` stays null, so it must be
// checked before any method that talks to the server.
HostUnderX::HostUnderX()
{
    char pattern[] = "/tmp/pw-xvfb-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) return;
    close(fd);
    xvfbLog = pattern;
    // As tests/with-xvfb.sh: a number that looks free may be taken by a
    // server starting at the same moment, so the server must say it is ours.
    int n = 600 + getpid() % 300;
    // The first number lies between 600 and 899: pid 12345 gives 600 + 45 = 645. Numbers with a
    // lock file or a socket are skipped, and up to 20 servers are tried.
    for (int tries = 0; tries < 20 && !display; ++tries, ++n) {
        while (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0
               || access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0)
            ++n;
        const std::string number = std::to_string(n);
        fs::path numberFile = xvfbLog.string() + ".n";
        // The exec puts Xvfb in the shell's place, so the pid that Stop signals is the server's
        // own. Xvfb writes its number to descriptor 3 once it is ready to take connections.
        xvfb.Start({"/bin/sh", "-c",
                    "exec Xvfb :" + number
                        + " -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"
                        + numberFile.string()},
                   {"PATH=/usr/bin:/bin"}, xvfbLog);
        const bool up = WaitUntil(
            [&] { return ReadFile(numberFile) == number + "\n" || !xvfb.Running(); }, 60s);
        fs::remove(numberFile);
        // The wait also ends when the server exits, so it must be seen running before we connect.
        if (up && xvfb.Running()) {
            name = ":" + number;
            display = XOpenDisplay(name.c_str());
        }
        if (!display) xvfb.Stop(5s);
    }
    if (display) XSetErrorHandler(&IgnoreErrors);
}

HostUnderX::~HostUnderX()
{
    // The host goes first, while its server still runs, then our own connection, then the server.
    // Otherwise the host would lose its display and end with an error of its own.
    host.Stop(10s);
    if (display) XCloseDisplay(display);
    xvfb.Stop(10s);
    std::error_code ignored;
    if (!xvfbLog.empty()) fs::remove(xvfbLog, ignored);
}

bool HostUnderX::StartHost(const std::vector<std::string>& argv,
                           std::vector<std::string> environment, const fs::path& log)
{
    // Any inherited DISPLAY is removed before ours is added: with two entries, getenv would
    // usually find the first and the host could open its windows on another server.
    std::erase_if(environment, [](const std::string& v) { return v.rfind("DISPLAY=", 0) == 0; });
    environment.push_back("DISPLAY=" + name);
    return host.Start(argv, environment, log);
}

Window HostUnderX::TopLevel(const std::string& part)
{
    for (Window w : pwtest::WindowChildren(display, DefaultRootWindow(display)))
        if (Viewable(display, w) && pwtest::WindowName(display, w).find(part) != std::string::npos)
            return w;
    return 0;
}

// Gives up early when the host exits, so a crash at start does not cost the whole timeout. Returns
// 0 if no window was found.
Window HostUnderX::WaitForTopLevel(const std::string& part, std::chrono::milliseconds timeout)
{
    Window found = 0;
    WaitUntil([&] { return (found = TopLevel(part)) != 0 || !host.Running(); }, timeout);
    return found;
}

// Finds the editor by its _XEventProc property at whatever depth the host has embedded it. The
// first match wins, so no other window with that property should be open.
Window HostUnderX::Panel()
{
    return FindWithProperty(display, DefaultRootWindow(display),
                            XInternAtom(display, "_XEventProc", False));
}

// Climbs from parent to parent until the next one is the root window. Returns 0 if a window
// disappears on the way.
Window HostUnderX::TopLevelOf(Window w)
{
    const Window root = DefaultRootWindow(display);
    for (;;) {
        Window r = 0, parent = 0, *list = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, w, &r, &parent, &list, &count)) return 0;
        if (list) XFree(list);
        if (parent == root || parent == 0) return w;
        w = parent;
    }
}

bool HostUnderX::RootPosition(Window w, int& x, int& y)
{
    Window child = 0;
    return XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}

unsigned long HostUnderX::Pixel(Window w, int x, int y)
{
    int ox = 0, oy = 0;
    // Colours are masked to 24 bits below, so this value can never be mistaken for a real pixel.
    if (!RootPosition(w, ox, oy)) return ~0ul;
    // From the root: the screen as shown, in the default visual, whatever
    // visual the host gave the panel's parent.
    XImage* image = XGetImage(display, DefaultRootWindow(display), ox + x, oy + y, 1, 1, AllPlanes,
                              ZPixmap);
    if (!image) return ~0ul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
}

bool HostUnderX::PanelPainted(Window panel)
{
    return PanelFaults(panel).empty();
}

std::string HostUnderX::PanelFaults(Window panel)
{
    int ox = 0, oy = 0;
    if (!RootPosition(panel, ox, oy)) return "the panel window is gone";
    // The whole panel is fetched in one request, so that all checks look at the same moment.
    XImage* image = XGetImage(display, DefaultRootWindow(display), ox, oy, 450, 192, AllPlanes,
                              ZPixmap);
    if (!image) return "the panel's pixels cannot be read";
    auto at = [&](int x, int y) { return XGetPixel(image, x, y) & 0xffffff; };
    std::ostringstream faults;
    // Background spots must match exactly. The stream goes back to decimal after each fault, or
    // the next coordinates would be printed in hex.
    for (const PanelSpot& s : PanelBackground)
        if (at(s.x, s.y) != s.rgb)
            faults << s.what << " at " << s.x << "," << s.y << " shows " << std::hex << at(s.x, s.y)
                   << ", not " << s.rgb << std::dec << "\n";
    // One pixel in the text's colour is enough, so the exact shape of the letters does not matter.
    // The right and bottom edges are exclusive.
    for (const PanelTextBox& t : PanelTexts) {
        bool seen = false;
        for (int y = t.top; y < t.bottom && !seen; ++y)
            for (int x = t.left; x < t.right && !seen; ++x) seen = at(x, y) == t.rgb;
        if (!seen) faults << t.what << " not shown\n";
    }
    XDestroyImage(image);
    return faults.str();
}

void HostUnderX::MoveTo(Window w, int x, int y)
{
    int ox = 0, oy = 0;
    RootPosition(w, ox, oy);
    // XTest takes screen coordinates, hence the window's offset. The last argument is a delay in
    // milliseconds; CurrentTime is 0, that is at once.
    XTestFakeMotionEvent(display, DefaultScreen(display), ox + x, oy + y, CurrentTime);
    XSync(display, False);
}

void HostUnderX::Click(Window w, int x, int y, unsigned button, int count)
{
    // A first move elsewhere: the host sees the pointer come in, as from a hand.
    MoveTo(w, x - 3, y - 3);
    std::this_thread::sleep_for(50ms);
    MoveTo(w, x, y);
    std::this_thread::sleep_for(100ms);
    // Buttons 4 and 5 are the wheel in X, so the same press and release also makes a wheel step.
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XSync(display, False);
        std::this_thread::sleep_for(30ms);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XSync(display, False);
        // Well within a double-click's time, also on a loaded machine.
        if (i + 1 < count) std::this_thread::sleep_for(60ms);
    }
    std::this_thread::sleep_for(100ms);
}

void HostUnderX::Key(Window w, const char* modifier, const char* keysym)
{
    // XTest keys go to whichever window has the focus, so `w` must be viewable and get it first;
    // the pause lets the host take notice.
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(200ms);
    const KeyCode held = XKeysymToKeycode(display, XStringToKeysym(modifier));
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(keysym));
    // The modifier goes down first and up last, so the key is pressed and released while it is
    // held.
    XTestFakeKeyEvent(display, held, True, CurrentTime);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XTestFakeKeyEvent(display, held, False, CurrentTime);
    XSync(display, False);
}

void HostUnderX::SendDeleteWindow(Window w)
{
    // The qualifier is needed: inside the class the plain name would find this method, not the
    // free function.
    pwtest::SendDeleteWindow(display, w);
}

std::string HostUnderX::TopLevels()
{
    std::ostringstream out;
    // Unlike TopLevel, this lists unmapped windows too, so a report shows a window that exists but
    // never appeared.
    for (Window w : pwtest::WindowChildren(display, DefaultRootWindow(display))) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display, w, &a)) continue;
        out << "  0x" << std::hex << w << std::dec << " \"" << pwtest::WindowName(display, w)
            << "\" " << a.width << "x" << a.height << "+" << a.x << "+" << a.y
            << (a.map_state == IsViewable ? " mapped" : " unmapped") << "\n";
    }
    return out.str();
}

// Describes the state at the time of the call. In the assertions it stands after <<, so gtest
// builds it only on failure.
std::string HostUnderX::Report(const std::string& step)
{
    std::ostringstream out;
    out << "while: " << step << "\nhost " << (host.Running() ? "running" : "exited")
        << "\ntop-level windows:\n"
        << (display ? TopLevels() : "  (no X connection)\n") << "host output:\n"
        << host.Output();
    if (extra) out << "\n" << extra();
    return out.str();
}

void HostUnderX::OpenPanel(const std::function<bool()>& gesture, const std::string& which,
                           Window& panel)
{
    panel = 0;
    // The gesture is repeated until the panel shows up: each try gets 10 seconds, and new tries
    // begin for up to 90. A gesture that returns false is tried again after a short sleep.
    WaitUntil([&] { return gesture() && WaitUntil([&] { return (panel = Panel()) != 0; }, 10s); },
              90s);
    ASSERT_NE(panel, Window(0)) << Report("the editor window, " + which);
    ASSERT_TRUE(WaitUntil([&] { return PanelPainted(panel); }, 30s))
        << PanelFaults(panel) << Report("the painted panel, " + which);
}

void HostUnderX::ClosePanel(Window panel, Window main)
{
    const Window frame = TopLevelOf(panel);
    // If the panel sat inside the main window, the close request would go to the host itself.
    ASSERT_NE(frame, main);
    SendDeleteWindow(frame);
    ASSERT_TRUE(WaitUntil([&] { return Panel() == 0; }, 30s)) << Report("the editor window closed");
}

void HostUnderX::FirstGestures(Window panel)
{
    Click(panel, ThruX, ThruY);
    // Button 4 is the wheel turned up: one step on the play mode.
    Click(panel, PlayModeX, PlayModeY, 4);
}

void HostUnderX::SecondGesture(Window panel)
{
    Click(panel, PlayModeX, PlayModeY, 4);
}

void HostUnderX::Save(Window main, const fs::path& file, const std::string& closing,
                      const std::string& which)
{
    std::error_code error;
    // Time and content are taken before the key is pressed, or a quick save could be missed. A
    // file that does not exist yet reads as empty, and the error code keeps the time query from
    // throwing.
    const auto beforeTime = fs::last_write_time(file, error);
    const std::string before = ReadFile(file);
    Key(main, "Control_L", "s");
    // Some hosts write a file anew, others rewrite it in place: either shows.
    ASSERT_TRUE(WaitUntil(
        [&] {
        const std::string now = ReadFile(file);
        // A changed file may still be half written, so `closing` has to be text that the host
        // writes at the end.
        return (fs::last_write_time(file, error) != beforeTime || now != before)
               && now.find(closing) != std::string::npos;
        },
        30s))
        << Report("the saved file, " + which);
}

// The whole round: open, edit, save, compare, close, reopen, edit, save, compare. `read` picks the
// plug-in's values and chunk out of the host's own file format. An ASSERT in a helper leaves only
// that helper, hence the check for fatal failures after each one.
void HostUnderX::EditSaveAndReopen(Window main, const std::function<bool()>& gesture,
                                   const fs::path& file, const std::string& closing,
                                   const std::function<SavedPlugin(const std::string&)>& read,
                                   const ExpectedBanks& banks, const std::string& again,
                                   Window& ours)
{
    Window panel = 0;
    {
        SCOPED_TRACE("first open");
        OpenPanel(gesture, "first open", panel);
        if (testing::Test::HasFatalFailure()) return;
    }
    // Set before anything else can fail, so the caller has the id for ExpectQuit. It stays the
    // first panel's id after the reopening.
    ours = panel;
    FirstGestures(panel);
    Save(main, file, closing, "after the gestures");
    if (testing::Test::HasFatalFailure()) return;
    {
        const SavedPlugin saved = read(ReadFile(file));
        ExpectFirstEdits(saved.thru, saved.playMode, saved.chunk, banks);
        // The saved text is added only when something has failed, to keep good runs short.
        if (testing::Test::HasFailure()) ADD_FAILURE() << "the saved plug-in:\n" << saved.text;
    }

    ClosePanel(panel, main);
    if (testing::Test::HasFatalFailure()) return;
    {
        SCOPED_TRACE(again);
        OpenPanel(gesture, again, panel);
        if (testing::Test::HasFatalFailure()) return;
    }
    // Another step, or there would be nothing new to save.
    SecondGesture(panel);
    Save(main, file, closing, "with the editor " + again);
    if (testing::Test::HasFatalFailure()) return;
    const SavedPlugin saved = read(ReadFile(file));
    ExpectSecondEdit(saved.playMode, saved.chunk, banks);
}

// Only waits, so the host must already have been asked to quit. A timeout or a crash gives -1 and
// fails. The output is read after the wait, so that it includes what the host printed while
// closing.
void HostUnderX::ExpectQuit(std::chrono::milliseconds timeout, Window ours, const std::string& step)
{
    const int code = host.Wait(timeout);
    const std::string output = host.Output();
    EXPECT_EQ(code, 0) << Report(step);
    EXPECT_EQ(XErrorsNaming(output, ours), std::vector<std::string>{}) << output;
}

// A missing file gives an empty string, which lets the waiting loops read a file before it has
// been written.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> XErrorsNaming(const std::string& output, Window ours)
{
    // Xlib's default handler prints the id on a line of its own after the error.
    const std::string marker = "Resource id in failed request:";
    std::vector<std::string> found;
    // The low 21 bits number a client's own resources and the bits above tell the clients apart.
    // With ours = 0x2a00005 the base is 0x2a00000, so an error on 0x2a0001f counts and one on
    // 0x2c00001 does not.
    const unsigned long base = ours & ~0x1ffffful;
    for (std::size_t at = output.find(marker); at != std::string::npos;
         at = output.find(marker, at + 1)) {
        // If the output ends without a newline, substr stops at the end of the text.
        const std::string line = output.substr(at, output.find('\n', at) - at);
        const unsigned long id = std::strtoul(line.c_str() + marker.size(), nullptr, 16);
        if ((id & ~0x1ffffful) == base) found.push_back(line);
    }
    return found;
}

} // namespace pwtest
