// The editor's default arrow: shown over the panel while the editor is open, gone after the close.
#include <gtest/gtest.h>

#include <cstdint>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "tests/editor/EditorFixture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using pwtest::MoveTo;
using pwtest::Settle;

namespace {

// The server's current cursor is the 24 x 24 orange arrow with its tip at (0, 0).
bool ArrowShown(Display* d)
{
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image) return false;
    const bool arrow = image->width == 24 && image->height == 24 && image->xhot == 0
                       && image->yhot == 0
                       && static_cast<std::uint32_t>(image->pixels[5 * 24 + 2]) == 0xffff7f00u
                       && static_cast<std::uint32_t>(image->pixels[0]) == 0xff000000u;
    XFree(image);
    return arrow;
}

} // namespace

TEST(EditorCursor, ArrowOverThePanelWhileOpen)
{
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    pwtest::XEditorHost host(pwtest::EmbedStyle::Reparent, 100, 100);
    host.Open(effect);
    Settle(host);
    MoveTo(host, 440, 100);
    Settle(host);
    MoveTo(host, 445, 110);
    Settle(host);
    EXPECT_TRUE(ArrowShown(host.display));
    host.Close(effect);
    Settle(host);
    MoveTo(host, 440, 100);
    Settle(host);
    EXPECT_FALSE(ArrowShown(host.display)) << "removed with the close";
    plugin.Close(effect);
}
