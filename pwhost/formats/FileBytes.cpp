/*
 * Reads whole regular files into memory, and writes files through a temporary neighbour that takes
 * the target's place by a rename. Writing runs through FileWriter: the constructor makes the
 * temporary file, Write and WriteAt hand their bytes to Put, and Commit syncs, closes and renames.
 * The first write failure is kept in the object and stops later writes, so a caller may write
 * without checking and learn the outcome from Commit. The destructor removes a temporary file that
 * was never committed.
 */
#include "pwhost/formats/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pwformats {

namespace {

// Closes a descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }
    // Closes now, reporting the error a late write may show only here.
    bool Close()
    {
        const int result = ::close(fd);
        // Cleared even when close fails, so that the destructor does not close the same number
        // again.
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

bool Fail(std::string& error, const std::string& what)
{
    // The message comes from errno as it stands, so a caller holding a saved code must put it back
    // first.
    error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return Fail(error, "cannot open it");
    struct stat info;
    if (fstat(file.Get(), &info) != 0) return Fail(error, "cannot read it");
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    // Read straight into place: growing as it comes would hold up to twice
    // the file. A file that grew meanwhile is read to its new end.
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    std::uint8_t more[4096];
    for (;;) {
        // A file of 10000 bytes that grows by 100 is read in place until done is 10000, and the
        // rest goes through the small buffer. That buffer is also what finds the end: a read of 0
        // bytes into the full vector would return 0 even if more had come.
        const bool inPlace = done < bytes.size();
        std::uint8_t* to = inPlace ? bytes.data() + done : more;
        const ssize_t n = ::read(file.Get(), to, inPlace ? bytes.size() - done : sizeof more);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, "cannot read it");
        if (n == 0) {
            // Cuts off the unused tail when the file shrank after its size was taken.
            bytes.resize(done);
            return true;
        }
        if (!inPlace) bytes.insert(bytes.end(), more, more + n);
        done += static_cast<std::size_t>(n);
    }
}

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error)
{
    FileWriter file(path);
    if (!file.Opened(error)) return false;
    file.Write(bytes.data(), bytes.size());
    return file.Commit(error);
}

FileWriter::FileWriter(const std::string& path) : path(path), temporary(path + ".XXXXXX")
{
    // mkostemp replaces the X's in temporary itself, which then holds the real name for the rename
    // or unlink. The name differs from path only in its ending, so both lie in the same directory.
    fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        openError = errno;
        return;
    }
    // mkostemp makes the file private; give it the mode a new file gets.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the old one goes straight back. A mask of 022
    // gives the file mode 0644.
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        failed = true;
        writeError = errno;
    }
}

FileWriter::~FileWriter()
{
    // Commit sets fd to -1 on both success and failure, so nothing is left to remove after it.
    if (fd < 0) return;
    ::close(fd);
    ::unlink(temporary.c_str());
}

bool FileWriter::Opened(std::string& error) const
{
    if (fd >= 0) return true;
    errno = openError;
    return Fail(error, "cannot create a file beside it");
}

bool FileWriter::Put(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (!failed && done < count) {
        const ssize_t n = ::pwrite(fd, bytes + done, count - done,
                                   static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed = true;
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            writeError = n < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    return !failed;
}

void FileWriter::Write(const std::uint8_t* bytes, std::size_t count)
{
    if (fd < 0) return;
    // size is both the length so far and the offset of the next append; WriteAt leaves it alone.
    if (Put(bytes, count, size)) size += count;
}

void FileWriter::WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count)
{
    if (fd >= 0) Put(bytes, count, offset);
}

bool FileWriter::Commit(std::string& error)
{
    if (fd < 0) return Opened(error);
    // The data is synced before the rename, so the target's name does not come to stand for bytes
    // that are not yet on disk.
    bool ok = !failed && fsync(fd) == 0;
    // When Put has already failed, its error is the cause and must not be replaced.
    if (!ok && !failed) writeError = errno;
    const int result = ::close(fd);
    fd = -1;
    if (ok && result != 0) {
        ok = false;
        writeError = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (ok) writeError = errno;
    ::unlink(temporary.c_str());
    // unlink may have changed errno, and Fail reads it.
    errno = writeError;
    return Fail(error, "cannot write it");
}

} // namespace pwformats
