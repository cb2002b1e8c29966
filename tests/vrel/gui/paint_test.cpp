// Repaint requests travel as X events and are painted when they come back.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include "Fixture.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SEventLoop.h"

using namespace pwtest;
using namespace vrel::gui;

namespace {
// Stands for a region object; the dispatcher only hands the pointer on.
alignas(16) char regionStorage[2][16];
// Only the address matters, as an identity to compare; the storage is never read as a region.
// Indexes 0 and 1 are valid.
context::SDrawRegion* FakeRegion(int i)
{
    return reinterpret_cast<context::SDrawRegion*>(&regionStorage[i]);
}
} // namespace

TEST_F(ToolkitTest, QueuedExposesCollapseIntoOneDraw)
{
    // The rectangles run from (0,0)-(5,5) to (9,9)-(14,14). Together they cover only 14 x 14
    // pixels, yet the single draw is given the whole 100 x 50 control.
    for (int i = 0; i < 10; ++i) a->RefreshRectangle(Rectangle{i, i, i + 5, i + 5});
    host.Pump();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(a->lastDraw.left, 0);
    EXPECT_EQ(a->lastDraw.top, 0);
    EXPECT_EQ(a->lastDraw.right, 100);
    EXPECT_EQ(a->lastDraw.bottom, 50);
    EXPECT_EQ(b->draws, 0);
}

// The loop's pump paints a window once for all its exposes of one pass, but
// only an expose that painted covers the later ones: one that found the
// control hidden does not, nor does a paint cover a later hand-made one.
TEST_F(ToolkitTest, APumpPaintsOnceForAllExposesThatFollowAPaint)
{
    const auto send = [&](Window w, int type, long mask) {
        XEvent e{};
        e.type = type;
        e.xany.window = w;
        if (type == UnmapNotify) e.xunmap.event = e.xunmap.window = w;
        if (type == MapNotify) e.xmap.event = e.xmap.window = w;
        if (type == Expose) {
            e.xexpose.width = 100;
            e.xexpose.height = 50;
        }
        XSendEvent(host.display, w, False, mask, &e);
    };
    for (int i = 0; i < 3; ++i) send(a->window, Expose, ExposureMask);
    send(b->window, UnmapNotify, StructureNotifyMask);
    send(b->window, Expose, ExposureMask);
    send(b->window, MapNotify, StructureNotifyMask);
    send(b->window, Expose, ExposureMask);
    XSync(host.display, False);
    SEventLoop::Pump(host.display);
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1) << "painted at the expose that came after its map";

    // One a host makes itself and passes on names no request: it paints.
    XEvent made{};
    made.xexpose.type = Expose;
    made.xexpose.window = a->window;
    Dispatch(made);
    EXPECT_EQ(a->draws, 2);
}

TEST_F(ToolkitTest, HiddenControlRequestsNothing)
{
    a->Hide();
    host.Pump();
    a->Clear();
    // Xlib numbers each request it queues, so an unchanged next number proves that none of the
    // four calls below sent anything, not even a request still waiting in the buffer.
    const unsigned long before = XNextRequest(host.display);
    a->Refresh();
    a->RefreshArea(3);
    a->RefreshOutlines();
    a->RefreshRegion(FakeRegion(0));
    EXPECT_EQ(XNextRequest(host.display), before);
    // An expose that reaches an invisible control paints nothing.
    XEvent e{};
    // Dispatched by hand, because the refresh calls above send nothing for a hidden control. This
    // checks the painting side separately from the requesting side.
    e.xexpose.type = Expose;
    e.xexpose.window = a->window;
    Dispatch(e);
    EXPECT_EQ(a->draws, 0);
}

TEST_F(ToolkitTest, PaintMessagesReachTheirEntryPoints)
{
    a->RefreshArea(7);
    a->RefreshOutlines();
    host.Pump();
    // The area number survives the trip through the event queue, and neither message causes a full
    // draw.
    EXPECT_EQ(a->areas, std::vector<unsigned>{7});
    ASSERT_EQ(a->outlines.size(), 1u);
    EXPECT_EQ(a->outlines[0].right, 100);
    EXPECT_EQ(a->outlines[0].bottom, 50);
    EXPECT_EQ(a->draws, 0);
    // A result of 1 means the message was recognised and consumed; an unknown message type gives
    // 0.
    EXPECT_EQ(Dispatch(ClientEvent(a->window, "WM_MENU_ENTERED")), 1);
    EXPECT_EQ(Dispatch(ClientEvent(a->window, "SOME_OTHER_MESSAGE")), 0);
}

TEST_F(ToolkitTest, OnlyOwnPendingRegionsArePainted)
{
    a->RefreshRegion(FakeRegion(0));
    host.Pump();
    EXPECT_EQ(a->regions, std::vector<context::SDrawRegion*>{FakeRegion(0)});

    // Replayed, sent by another client, or sent to another control: ignored.
    a->regions.clear();
    // The region's address travels in the message as a long, so a received value must match a
    // pending request before it is used as a pointer.
    const long wire = static_cast<long>(reinterpret_cast<std::uintptr_t>(FakeRegion(0)));
    // This region was painted by the Pump() above and is no longer pending. The replay is
    // consumed, hence the 1, but paints nothing.
    EXPECT_EQ(Dispatch(ClientEvent(a->window, "WM_PAINT_REGION", wire)), 1);
    EXPECT_EQ(Dispatch(ClientEvent(a->window, "WM_PAINT_REGION", 0x12345678)), 1);
    // Pending for b only. The forged message to a must neither paint there nor use up b's request,
    // which the later Pump() still delivers.
    b->RefreshRegion(FakeRegion(1));
    const long other = static_cast<long>(reinterpret_cast<std::uintptr_t>(FakeRegion(1)));
    Dispatch(ClientEvent(a->window, "WM_PAINT_REGION", other));
    EXPECT_TRUE(a->regions.empty());
    host.Pump();
    EXPECT_EQ(b->regions, std::vector<context::SDrawRegion*>{FakeRegion(1)});
}

TEST_F(ToolkitTest, WindowManagerCloseReachesDialogs)
{
    auto* dialog = Child(99, 0, 0, 30, 30, stylePopup);
    EXPECT_EQ(Dispatch(ClientEvent(dialog->window, "WM_PROTOCOLS")), 1);
    EXPECT_EQ(dialog->dialogCloses, 1);
    // Root-placed popups ignore the request; plain children are not asked.
    auto* tip = Child(100, 0, 0, 30, 30, stylePopup | styleInRoot);
    EXPECT_EQ(Dispatch(ClientEvent(tip->window, "WM_PROTOCOLS")), 0);
    EXPECT_EQ(Dispatch(ClientEvent(a->window, "WM_PROTOCOLS")), 0);
    EXPECT_EQ(tip->dialogCloses + a->dialogCloses, 0);
}

TEST_F(ToolkitTest, NotificationsReachListenersInOrder)
{
    a->AddEventListener(b, 3);
    a->AddEventListener(panel, 3);
    // Adding b again has no effect: b, panel and the listener below make the three entries
    // expected later.
    a->AddEventListener(b, 3);
    struct Listener : Probe {
        using Probe::Probe;
        // Keeps a copy of each event, so the checks do not depend on the sender's object still
        // existing.
        void ParseEvent(SEvent* e) override { received.push_back(*e); }
        std::vector<SEvent> received;
    };
    auto* l = new Listener(&globals, panel, 101, "listener", 0, 0, 0, 5, 5, 0, false);
    panel->Add(l);
    a->AddEventListener(l, 3);
    EXPECT_EQ(a->SendEvent(3, 1, 2, 0.5f, nullptr, a, nullptr), 1);
    ASSERT_EQ(l->received.size(), 1u);
    EXPECT_EQ(l->received[0].type, 3);
    EXPECT_EQ(l->received[0].b, 2);
    EXPECT_EQ(l->received[0].sender, a);
    EXPECT_EQ(a->events.GetEventHandler(3)->listeners.size(), 3u);
    // Types on either side of the accepted range are refused with 0 and reach no listener.
    for (int type : {13, -1}) EXPECT_EQ(a->SendEvent(type, 1, 1, 0, nullptr, a, nullptr), 0);
    EXPECT_EQ(l->received.size(), 1u);
    a->RemoveEventListener(l, 3);
    a->SendEvent(3, 1, 1, 0, nullptr, a, nullptr);
    EXPECT_EQ(l->received.size(), 1u);
}

TEST_F(ToolkitTest, BasePaintingDrawsFrameAndOutline)
{
    // The colour table has to be filled before Colour() is asked for the values used below.
    statdata.AddColours();
    Probe* framed = Child(120, 0, 100, 60, 40, styleFrame | styleOutlineFrame);
    framed->SetBackground(statdata.Colour(19), false);
    Probe* outlined = Child(121, 100, 100, 30, 20, styleOutlineFrame);
    outlined->SetBackground(statdata.Colour(0), false);
    host.Pump();
    ASSERT_GE(framed->draws, 1);

    // Reads one pixel back from the server. A failed read gives ~0UL, which becomes -1 as an int
    // and so shows up as a mismatch against an ordinary colour.
    auto pixel = [&](Window w, int x, int y) {
        XImage* image = XGetImage(host.display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long p = image ? XGetPixel(image, 0, 0) : ~0UL;
        if (image) XDestroyImage(image);
        return static_cast<int>(p);
    };
    const int c10 = statdata.Colour(10);
    const int c20 = statdata.Colour(20);
    EXPECT_EQ(pixel(framed->window, 30, 20), statdata.Colour(19)) << "background";
    // The framed control is 60 x 40, so y = 5 lies in the top band and x = 55 is five pixels from
    // the right edge. Where bands meet, at (5, 5), the corner has its own colour.
    EXPECT_EQ(pixel(framed->window, 30, 5), c20) << "top band";
    EXPECT_EQ(pixel(framed->window, 55, 20), c20) << "right band";
    EXPECT_EQ(pixel(framed->window, 5, 5), c10) << "corner square";
    // The outline runs on the last row and column inside the rectangle;
    // the frame colour of an enabled control is the active one.
    EXPECT_EQ(pixel(outlined->window, 29, 10), outlined->GetFrameColour(true, false));
    // Away from the edges the background remains, so the outline does not fill the control.
    EXPECT_EQ(pixel(outlined->window, 15, 10), statdata.Colour(0));
}
