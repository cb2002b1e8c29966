// Values set from another thread (as the editor's idle refresh does) while the host's thread dispatches input.
#include <atomic>
#include <thread>

#include "WidgetFixture.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SCOL.h"
#include "vrel/gui/SDial.h"

using namespace pwtest;
using namespace vrel::gui;

// Lets a second thread set values on a button and a dial while the test's thread clicks, drags and
// turns the wheel on them, then checks that both end in a consistent state. An atomic flag ends
// the thread, and an atomic counter makes sure it has done at least 50 rounds of setting.
TEST_F(WidgetTest, ValuesSetFromAnotherThreadWhileEventsAreDispatched)
{
    const int off = SCOL(40, 80, 120);
    const int on = SCOL(0, 200, 100);
    auto* button = new SButton<false>(&globals, panel, 40, "button", 0, 20, 20, 60, 30, 0, false);
    button->SetColours(off, on, off, 0, 0, 0, 0);
    button->SetType(4);
    auto* dial = new SDial<int>(&globals, panel, 50, "dial", 0, 120, 20, 40, 60, false, true, 0, 50,
                                0, 100, 10);
    dial->SetControlColours(0, 0, 0, on);
    Place(button);
    Place(dial);

    std::atomic<bool> stop{false};
    std::atomic<int> sets{0};
    std::thread idle([&] {
        for (int i = 0; !stop.load(); ++i) {
            button->SetValue(i & 1, false);
            // Runs through 0 to 100, the dial's range, which the final bounds check relies on,
            // because values set by the program are not clipped.
            dial->SetValue(i % 101, false);
            button->Enable(true);
            sets.fetch_add(1);
            (void)button->GetValue();
            (void)dial->GetValue();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 20; ++round) {
        host.MoveTo(button->window, 30, 15);
        Click(1);
        host.MoveTo(dial->window, 20, 40);
        Press(1);
        host.MoveTo(dial->window, 20, 30);
        host.MoveTo(dial->window, 20, 20);
        Release(1);
        Click(4);
    }
    while (sets.load() < 50) std::this_thread::yield();
    stop.store(true);
    // After the join no other thread sets the button, so the paint and the GetValue compared below
    // see the same value.
    idle.join();
    host.Pump();

    // Whatever won, the last paint shows the value the button holds now.
    button->Refresh();
    host.Pump();
    EXPECT_EQ(PixelAt(button->window, 5, 5), Px(button->GetValue() > 0 ? on : off));
    EXPECT_GE(dial->GetValue(), 0);
    EXPECT_LE(dial->GetValue(), 100);
}
