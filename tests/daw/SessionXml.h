// Plain string search in the session files that hosts save, which hold chunks far too long for std::regex.
#pragma once

#include <string>

#include "tests/daw/EditedBank.h"

namespace pwtest {

// The value of `attribute` in the first element `<tag ...>` whose attribute
// `key` is `value`; nothing when there is none.
std::string AttributeWhere(const std::string& xml, const std::string& tag, const std::string& key,
                           const std::string& value, const std::string& attribute);
// The text of the first element `<tag ...>` whose attribute `key` is
// `value` (any, when `key` is empty).
std::string TextWhere(const std::string& xml, const std::string& tag, const std::string& key = "",
                      const std::string& value = "");
// Base64 with the white space removed that hosts put in to fold the lines.
Bytes DecodeFolded(std::string text);
// What a Qt host stores with qCompress: folded base64 of a 4-byte big-endian
// length and a zlib stream. Nothing when it does not unpack.
Bytes DecodeCompressed(const std::string& text);

} // namespace pwtest
