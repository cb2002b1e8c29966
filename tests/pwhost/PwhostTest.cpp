// pwhost's exit codes and messages, and what --info shows of the plug-in.
#include <gtest/gtest.h>

#include <string>

#include "tests/pwhost/PwhostRun.h"

using pwtest::Has;
using pwtest::Outcome;
using pwtest::Pwhost;

// Runs pwhost with different command lines and checks two things in each outcome: the exit code
// and text found in the output. Code 0 goes with a report, 1 with a plug-in that cannot be loaded
// and 2 with a command line that pwhost does not understand. The plug-in and the fixtures that
// fail to load are named by PW_ macros.
TEST(Pwhost, InfoShowsThePluginsIdentity)
{
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + " --info");
    EXPECT_EQ(run.code, 0) << run.output;
    // The last two entries begin with a newline to match the start of a table row. Numbering
    // starts at 0, so rows 127 and 28 are the last of 128 programs and 29 parameters.
    for (const char* line :
         {"Name:        Pulsewalk\n", "Vendor:      Vrel Audio Works\n",
          "Unique ID:   PWLK (0x50574c4b)\n",
          "Version:     " PW_VERSION " (vendor version 102, effect version 1, VST version 2300)\n",
          "Programs:    128\n", "Parameters:  29\n", "Audio:       2 in / 2 out\n",
          "Flags:       0x139 (editor, mono, replacing, chunks, synth)\n",
          "Editor:      450 x 192\n", "  receiveVstTimeInfo   yes\n", "  sendVstTimeInfo      no\n",
          "\n  127  ", "\n   28  "})
        EXPECT_TRUE(Has(run.output, line)) << line << "\n---\n" << run.output;
}

TEST(Pwhost, FailsClearlyOnWhatIsNoPlugin)
{
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"/nonexistent/pulsewalk.so --info", "pwhost: /nonexistent/pulsewalk.so: no such file\n"},
        {std::string(PW_TEXT_FIXTURE) + " --info", "not a loadable shared object"},
        {std::string(PW_NOENTRY_PATH) + " --info", "no VST entry point (VSTPluginMain or main)\n"},
        {std::string(PW_REFUSING_PATH) + " --info", "the plug-in refused to load\n"},
    };
    for (const Case& c : cases) {
        Outcome run = Pwhost(c.arguments);
        EXPECT_EQ(run.code, 1) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(Has(run.output, c.message)) << c.arguments << "\n" << run.output;
    }
}

TEST(Pwhost, UnknownModeShowsUsage)
{
    // The empty string names neither a plug-in nor a mode.
    for (const std::string& arguments :
         {std::string(PW_PLUGIN_PATH) + " --frobnicate", std::string("")}) {
        Outcome run = Pwhost(arguments);
        EXPECT_EQ(run.code, 2) << arguments;
        EXPECT_TRUE(Has(run.output, "usage: ")) << run.output;
        EXPECT_TRUE(Has(run.output, "--info")) << run.output;
    }
}
