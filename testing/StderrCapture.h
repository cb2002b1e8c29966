// Collects what the process writes to standard error while it lives.
#pragma once

#include <string>

namespace pwtest {

class StderrCapture {
public:
    StderrCapture();
    // Restores standard error.
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far.
    std::string Text();

private:
    int saved = -1;
    int file = -1;
};

} // namespace pwtest
