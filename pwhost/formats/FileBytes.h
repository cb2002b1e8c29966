// Whole-file reads, and writes that leave either the complete new file or nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pwformats {

// Reads a regular file; false with a message for anything else.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
// Writes into a temporary file beside `path` and renames it over `path` only
// once every byte is on disk; on failure `path` is as it was.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error);

// The same, written as it goes: into a temporary file beside `path` that
// Commit renames over it; one not committed is removed.
class FileWriter {
public:
    explicit FileWriter(const std::string& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // False when the temporary file could not be made; `error` says why.
    bool Opened(std::string& error) const;
    // Appends; a failure shows at Commit.
    void Write(const std::uint8_t* bytes, std::size_t size);
    // Writes over bytes already written, at `offset` from the start.
    void WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t size);
    std::uint64_t Size() const { return size; }
    bool Commit(std::string& error);

private:
    bool Put(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset);

    std::string path;
    std::string temporary;
    int fd = -1;
    int openError = 0;
    std::uint64_t size = 0;
    bool failed = false;
    int writeError = 0;
};

} // namespace pwformats
