// No request of the plug-in names the host's window once effEditClose has returned: hosts destroy it right after.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>

#include "plugin/Param.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using pwtest::EmbedStyle;
using pwtest::XEditorHost;

namespace {

// Every core request the server runs, from every client, in the order it
// runs them, seen through the RECORD extension on connections of its own.
class RequestLog {
public:
    struct Request {
        XID idBase;
        int opcode;
        std::vector<std::uint32_t> words;
    };

    RequestLog() : control(XOpenDisplay(nullptr)), data(XOpenDisplay(nullptr))
    {
        if (!control || !data) return;
        // The control connection's requests must reach the server at once.
        XSynchronize(control, True);
        mask = XRecordIdBaseMask(control);
        base = XAllocID(control) & mask;
        XRecordRange* range = XRecordAllocRange();
        range->core_requests.first = 1;
        range->core_requests.last = 127;
        XRecordClientSpec clients = XRecordAllClients;
        context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
        XFree(range);
        if (!context
            || !XRecordEnableContextAsync(data, context, &Intercept,
                                          reinterpret_cast<XPointer>(this)))
            return;
        ready = WaitFor([this] { return started; });
    }
    ~RequestLog()
    {
        if (context) {
            XRecordDisableContext(control, context);
            XRecordFreeContext(control, context);
        }
        if (data) XCloseDisplay(data);
        if (control) XCloseDisplay(control);
    }
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    // A request of the log's own between the ones before and after it;
    // returns its place once the log has it.
    std::size_t Mark()
    {
        const std::size_t before = marks;
        XNoOp(control);
        XSync(control, False);
        WaitFor([&] { return marks > before; });
        return lastMark;
    }

    bool ready = false;
    std::vector<Request> requests;
    XID ownBase() const { return base; }
    XID idMask() const { return mask; }

private:
    template <class Done>
    bool WaitFor(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            XRecordProcessReplies(data);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static void Intercept(XPointer self, XRecordInterceptData* d)
    {
        auto* log = reinterpret_cast<RequestLog*>(self);
        if (d->category == XRecordStartOfData) log->started = true;
        if (d->category == XRecordFromClient && d->data_len > 0) {
            Request r{d->id_base, d->data[0], {}};
            r.words.resize(d->data_len);
            std::memcpy(r.words.data(), d->data, d->data_len * 4);
            if (r.idBase == log->ownBase() && r.opcode == 127) {
                ++log->marks;
                log->lastMark = log->requests.size();
            }
            log->requests.push_back(std::move(r));
        }
        XRecordFreeData(d);
    }

    Display* control;
    Display* data;
    XRecordContext context = 0;
    // The bits of an id that name the client that made it.
    XID mask = 0;
    XID base = 0;
    bool started = false;
    std::size_t marks = 0;
    std::size_t lastMark = 0;
};

class HostWindowRequests : public ::testing::TestWithParam<EmbedStyle> {};

} // namespace

// Opens the editor, moves the pointer over it, closes it; then, as MusE does,
// the host destroys its window while the plug-in goes on: idle calls,
// parameter changes that the editor would refresh, effClose.
TEST_P(HostWindowRequests, NoneAfterTheCloseReturns)
{
    RequestLog log;
    ASSERT_TRUE(log.ready) << "no RECORD extension to watch requests with";
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    plugin.Resume(effect);
    XEditorHost host(GetParam(), 0, 0);
    ASSERT_EQ(host.Open(effect), 1);
    const Window hostWindow = host.window;
    Display* pointer = XOpenDisplay(nullptr);
    ASSERT_NE(pointer, nullptr);
    for (int x = 5; x < 400; x += 40) {
        XTestFakeMotionEvent(pointer, DefaultScreen(pointer), x, 100, CurrentTime);
        XSync(pointer, False);
        host.Pump();
        plugin.Dispatch(effect, effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XCloseDisplay(pointer);
    EXPECT_EQ(host.Close(effect), 1);
    const std::size_t closed = log.Mark();
    host.DestroyWindow();
    for (int i = 0; i < 30; ++i) {
        plugin.SetParameter(effect, Param::PlayMode, static_cast<float>(i % 5) / 10.0f);
        plugin.Dispatch(effect, effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    plugin.Close(effect);
    const std::size_t end = log.Mark();

    const XID hostBase = hostWindow & log.idMask();
    auto NamesHostWindow = [&](const RequestLog::Request& r) {
        if (r.idBase == hostBase || r.idBase == log.ownBase()) return false;
        for (std::size_t w = 1; w < r.words.size(); ++w)
            if (r.words[w] == hostWindow) return true;
        return false;
    };
    int before = 0;
    for (std::size_t i = 0; i < closed; ++i) before += NamesHostWindow(log.requests[i]);
    // The log sees our requests on it: the open itself names it.
    EXPECT_GT(before, 0);
    std::string after;
    for (std::size_t i = closed; i < end; ++i)
        if (NamesHostWindow(log.requests[i]))
            after.append(" ").append(std::to_string(log.requests[i].opcode));
    EXPECT_EQ(after, "") << "core requests naming the host's window after the close";
}

INSTANTIATE_TEST_SUITE_P(Styles, HostWindowRequests, ::testing::ValuesIn(pwtest::kEmbedStyles),
                         pwtest::StyleCaseName());
