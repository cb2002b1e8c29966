// pwhost's exit codes and messages, and what --info shows of the plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/pwhost/PwhostRun.h"
#include "tests/pwhost/formats/SmfBytes.h"

using pwtest::Bytes;
using pwtest::Quoted;
using pwtest::ScratchFolder;

using pwtest::Has;
using pwtest::Outcome;
using pwtest::Pwhost;

// Most of the expected pieces end in a newline, so the match also pins where the line stops. The
// id is the four characters in ASCII: 0x50 P, 0x57 W, 0x4c L, 0x4b K. The flags add up as 0x100
// synth + 0x20 chunks + 0x10 replacing + 0x08 mono + 0x01 editor = 0x139. The last two pieces look
// for the highest indexes in the lists, 127 of 128 programs and 28 of 29 parameters, as both count
// from 0.
TEST(Pwhost, InfoShowsThePluginsIdentity)
{
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + " --info");
    EXPECT_EQ(run.code, 0) << run.output;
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

// The cases fail one stage later each time: no file, a file that cannot be loaded, a library
// without an entry point, and an entry point that gives no plug-in. All four exit with 1; a
// command line that is itself wrong exits with 2.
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

TEST(Pwhost, HelpAndVersionAnswerOnStandardOutput)
{
    // The third case puts --help after a plug-in and a mode, and still expects the usage text with
    // exit code 0.
    struct Case {
        const char* arguments;
        std::string output;
    } cases[] = {
        {"--help", "usage: "},
        {"-h", "usage: "},
        {"build/pulsewalk.so --info --help", "usage: "},
        {"--version", std::string("pwhost ") + PW_VERSION + "\n"},
    };
    // The redirection sits inside the braces, so it belongs to pwhost itself, and one added after
    // the closing brace would not bring standard error back.
    for (const Case& c : cases) {
        // Standard error is dropped: what is asked for goes to standard output.
        Outcome run = pwtest::RunCommand(std::string("{ ") + PW_PWHOST_PATH + " " + c.arguments
                                         + " 2>/dev/null; }");
        EXPECT_EQ(run.code, 0) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(Has(run.output, c.output)) << c.arguments << "\n" << run.output;
    }
    Outcome help = Pwhost("--help");
    for (const char* mode : {"--info", "--render IN.mid OUT.mid", "--set PARAMETER=VALUE"})
        EXPECT_TRUE(Has(help.output, mode)) << help.output;
}

TEST(Pwhost, RefusesCommandLinesThatCannotRunBeforeDoingAnything)
{
    // A fresh folder with known contents lets each case show that a refused command left nothing
    // behind.
    ScratchFolder folder;
    // The smallest useful input: format 0, one track, 96 ticks a quarter, holding only its
    // end-of-track event.
    const Bytes midi = pwtest::Join(
        {pwtest::Header(0, 1, 96), pwtest::Track({{0x00, 0xFF, 0x2F, 0x00}})});
    pwtest::WriteFile(folder / "in.mid", midi);
    std::filesystem::create_directory(folder / "sub");
    // The link gives in.mid a second name, as does the path through sub/.. below, so comparing the
    // two paths as text would not find that output and input are one file.
    std::filesystem::create_symlink(folder / "in.mid", folder / "link.mid");
    const std::string plugin = std::string(PW_PLUGIN_PATH) + " ";
    const std::string in = Quoted(folder / "in.mid");
    // Placed ahead of a --render that must be refused, this would leave p.fxp in the folder if
    // modes ran before the whole command line had been checked.
    const std::string save = " --save-preset " + Quoted(folder / "p.fxp");
    // Parameters are 0 to 28 and steps 30 to 45, so 29 is the gap between them and 46 is the first
    // index past the end.
    struct Case {
        std::string arguments;
        // The directory given as a plug-in is the one case that exits with 1; the others are
        // errors in the command line and exit with 2.
        int code;
        std::string message;
    } cases[] = {
        {plugin + "--frobnicate", 2, "pwhost: unknown option \"--frobnicate\"\nusage: "},
        {plugin + "--info -x", 2, "pwhost: unknown option \"-x\""},
        {"", 2, "pwhost: no plug-in given\nusage: "},
        {plugin, 2, "pwhost: no mode given\nusage: "},
        {folder / "sub" + " --info", 1, "sub: a directory, not a plug-in file\n"},
        {plugin + save + " --render " + in + " " + in, 2,
         "the output is the input file; it would be overwritten"},
        {plugin + save + " --render " + in + " " + Quoted(folder / "sub/../in.mid"), 2,
         "the output is the input file"},
        {plugin + save + " --render " + Quoted(folder / "link.mid") + " " + in, 2,
         "the output is the input file"},
        {plugin + "--set 29=0.5", 2, "--set 29=0.5: no parameter or step has the index 29"},
        {plugin + "--set 46=0.5", 2, "--set 46=0.5: no parameter or step has the index 46"},
        {plugin + "--render " + in + " " + Quoted(folder / "out.mid") + " --rate 48000", 2,
         "--rate 48000 comes after the last --render; it sets the --render after it"},
        {plugin + "--block 64" + save, 2, "--block 64 comes after the last --render"},
    };
    for (const Case& c : cases) {
        Outcome run = Pwhost(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(Has(run.output, c.message)) << c.arguments << "\n" << run.output;
        std::vector<std::string> names = folder.Names();
        // The listing is sorted so that the comparison does not depend on the order in which the
        // folder is read.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"in.mid", "link.mid", "sub"})) << c.arguments;
        // The names alone would not show an input overwritten in place, so its bytes are compared
        // too.
        EXPECT_EQ(pwtest::FileContents(folder / "in.mid"), midi) << c.arguments;
    }
    // The steps a plug-in has beyond its parameters are taken.
    EXPECT_EQ(Pwhost(plugin + "--set 30=0.5 --set 45=1 --set 28=1").code, 0);
}
