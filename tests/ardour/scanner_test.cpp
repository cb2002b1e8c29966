// Ardour's own plug-in scanner run on the built plug-in: what the host will list.
#include <gtest/gtest.h>

#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/ArdourScanExpect.h"

TEST(ArdourScanner, FindsThePluginAsAnInstrumentWithMidiInAndOut)
{
    ASSERT_EQ(pwtest::MissingArdourPrograms(), "");
    pwtest::ArdourHome home;
    std::filesystem::path plugin = home.Place(PW_PLUGIN_PATH, home.Root() / "vst");

    pwtest::ArdourScan scan = home.Scan(plugin);
    pwtest::ExpectPulsewalkFound(scan, plugin);
}
