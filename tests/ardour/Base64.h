// Base64 as Ardour writes a plug-in's chunk into its session file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pwtest {

std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
// Standard alphabet with padding; surrounding white space is skipped.
// Nothing for any other character or a bad length.
std::optional<std::vector<std::uint8_t>> Base64Decode(const std::string& text);

} // namespace pwtest
