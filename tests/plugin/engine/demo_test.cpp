// pwhost --demo plays the FW - BW order of its program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Runs the command-line host as a child process through a pipe and judges it by its output and
// exit status alone. One test reads the printed controller lines back into numbers and compares
// their order, the other expects a failing exit and some text for bad arguments.
TEST(Demo, PrintsTheStepValuesInPlayOrder)
{
    std::string command = std::string(PW_PWHOST_PATH) + " " + PW_PLUGIN_PATH
                          + " --demo 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<int> values;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        // Fields marked %* are not counted, so 2 means both numbers were read; other lines are
        // skipped.
        int number = 0, value = 0;
        if (std::sscanf(line, "%*f s %*d ch %*d control change number %d value %d", &number, &value)
            == 2) {
            EXPECT_EQ(number, 74);
            values.push_back(value);
        }
    }
    EXPECT_EQ(pclose(pipe), 0);
    // Steps 1, 2, 4 and 5 enabled (step 3 off), forward then backward without repeating the ends.
    EXPECT_EQ(values, (std::vector<int>{32, 64, 96, 127, 96, 64, 32, 64, 96, 127, 96, 64}));
}

TEST(Demo, BadArgumentsExitNonZeroWithAMessage)
{
    for (std::string args :
         {std::string(PW_PLUGIN_PATH) + " --demo extra", std::string("/nonexistent.so --demo"),
          std::string(PW_PLUGIN_PATH) + " --dmeo"}) {
        // Error output is joined to the pipe, so a message on either stream counts.
        std::string command = std::string(PW_PWHOST_PATH) + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) out += line;
        EXPECT_NE(pclose(pipe), 0) << args;
        EXPECT_FALSE(out.empty()) << args;
    }
}
