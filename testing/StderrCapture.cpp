/*
 * Points descriptor 2 at an unlinked temporary file, which catches raw writes as well as stdio,
 * and restores it on destruction.
 */
#include "testing/StderrCapture.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace pwtest {

StderrCapture::StderrCapture()
{
    char name[] = "/tmp/pw-stderr-XXXXXX";
    file = mkstemp(name);
    if (file < 0) return;
    unlink(name);
    // Text buffered before the capture belongs to the old target, so it is flushed before the
    // switch.
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (file >= 0) close(file);
}

std::string StderrCapture::Text()
{
    std::fflush(stderr);
    std::string text;
    if (file < 0) return text;
    char buffer[4096];
    off_t offset = 0;
    ssize_t n;
    // pread leaves the file offset alone, so later output still lands after the earlier text.
    while ((n = pread(file, buffer, sizeof buffer, offset)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        offset += n;
    }
    return text;
}

} // namespace pwtest
