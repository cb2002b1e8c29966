// Keys: symbols become codes and kinds; modifier keys update the state array first.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cctype>
#include <ostream>
#include <string>

#include "Fixture.h"

using namespace pwtest;

namespace {

struct KeyCase {
    const char* name;
    KeySym sym;
    unsigned state;
    int code;
    int kind;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Serves both the parameterised test and the plain ones below; only the former may call
// GetParam().
class KeyTest : public ToolkitTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    XEvent KeyEvent(int type, KeySym sym, unsigned state)
    {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = host.display;
        e.xkey.window = a->window;
        // X key events carry a keycode, not a symbol, so the symbol is mapped back through the
        // server's keyboard. The toolkit then has to find it again from keycode and state.
        e.xkey.keycode = XKeysymToKeycode(host.display, sym);
        e.xkey.state = state;
        e.xkey.same_screen = True;
        return e;
    }
};

} // namespace

TEST_P(KeyTest, CodeAndKind)
{
    const KeyCase c = GetParam();
    // Zero means that no key on this keyboard yields the symbol, and the event would then test
    // nothing.
    ASSERT_NE(XKeysymToKeycode(host.display, c.sym), 0) << c.name;
    EXPECT_EQ(Dispatch(KeyEvent(KeyPress, c.sym, c.state)), 1);
    ASSERT_EQ(a->keys.size(), 1u);
    EXPECT_EQ(a->keys[0].code, c.code) << c.name;
    EXPECT_EQ(a->keys[0].kind, c.kind) << c.name;
    EXPECT_TRUE(a->keys[0].pressed);
}

// Mod2 is Num Lock on the test server.
INSTANTIATE_TEST_SUITE_P(
    Symbols, KeyTest,
    ::testing::Values(KeyCase{"letter", XK_a, 0, 'a', 0},
                      KeyCase{"keypad 0 with Num Lock", XK_KP_Insert, Mod2Mask, '0', 0},
                      KeyCase{"keypad 7 with Num Lock", XK_KP_Home, Mod2Mask, '7', 0},
                      KeyCase{"keypad 0 without Num Lock", XK_KP_Insert, 0, 5, 4},
                      KeyCase{"keypad 7 without Num Lock", XK_KP_Home, 0, 12, 4},
                      KeyCase{"keypad multiply", XK_KP_Multiply, 0, '*', 0},
                      KeyCase{"keypad divide", XK_KP_Divide, 0, '/', 0},
                      KeyCase{"keypad enter", XK_KP_Enter, 0, 0, 4},
                      KeyCase{"escape", XK_Escape, 0, 1, 4},
                      KeyCase{"backspace", XK_BackSpace, 0, 3, 4},
                      KeyCase{"page down", XK_Next, 0, 11, 4},
                      KeyCase{"caps lock", XK_Caps_Lock, 0, 14, 4},
                      KeyCase{"F5", XK_F5, 0, static_cast<int>(XK_F5), 5},
                      KeyCase{"control", XK_Control_L, 0, 18, 3}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
    // GoogleTest accepts only letters, digits and underscores here, and names must be unique.
    // "keypad 0 with Num Lock" becomes "keypad_0_with_Num_Lock".
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
    });

TEST_F(KeyTest, ShiftReportsItsOwnState)
{
    // X reports the modifiers as they were before the event: none on the press, Shift on the
    // release. The expected values are the reverse, 0x1 and then 0, so copying the event's state
    // would fail.
    Dispatch(KeyEvent(KeyPress, XK_Shift_L, 0));
    Dispatch(KeyEvent(KeyRelease, XK_Shift_L, ShiftMask));
    ASSERT_EQ(a->keys.size(), 2u);
    EXPECT_EQ(a->keys[0].code, 17);
    EXPECT_EQ(a->keys[0].kind, 3);
    EXPECT_EQ(a->keys[0].modifiers, 0x1);
    EXPECT_FALSE(a->keys[1].pressed);
    EXPECT_EQ(a->keys[1].modifiers, 0);
}

TEST_F(KeyTest, DisabledControlConsumesKeys)
{
    a->Enable(false);
    // The result is still 1: the key is swallowed without reaching the control.
    EXPECT_EQ(Dispatch(KeyEvent(KeyPress, XK_a, 0)), 1);
    EXPECT_TRUE(a->keys.empty());
}

TEST_F(KeyTest, MappingChangeIsConsumed)
{
    XEvent e{};
    e.xmapping.type = MappingNotify;
    e.xmapping.display = host.display;
    e.xmapping.request = MappingKeyboard;
    // Keycodes start at 8 in X, so this names a valid range of one key.
    e.xmapping.first_keycode = 8;
    e.xmapping.count = 1;
    EXPECT_EQ(Dispatch(e), 1);
    // Only the request differs from the event above, so it alone decides that a pointer mapping is
    // not consumed.
    e.xmapping.request = MappingPointer;
    EXPECT_EQ(Dispatch(e), 0);
}
