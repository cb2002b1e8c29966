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

} // namespace pwformats
