/*
 * Turns bytes into Base64 text and back, three bytes to four characters, with a 24-bit group in
 * between. Decoding looks characters up in the same table that encoding indexes. It gives no value
 * for malformed text, but an empty vector for blank text.
 */
#include "tests/ardour/Base64.h"

#include <cstring>

namespace pwtest {

namespace {

const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c)
{
    // strchr also finds the closing zero of the table, so a zero character would otherwise count
    // as value 64.
    const char* at = c ? std::strchr(Alphabet, c) : nullptr;
    return at ? int(at - Alphabet) : -1;
}

} // namespace

std::string Base64Encode(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // A single byte 0x4D makes the group 0x4D0000, whose sextets 19 and 16 give "TQ", and two '='
    // fill up to "TQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= std::uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? Alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? Alphabet[group & 63] : '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return std::vector<std::uint8_t>{};
    std::string body = text.substr(first, last - first + 1);
    if (body.size() % 4 != 0) return std::nullopt;

    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < body.size(); i += 4) {
        // Padding counts only in the last group; an '=' anywhere else reaches Value and is
        // refused.
        bool final = i + 4 == body.size();
        int pad = final ? (body[i + 3] == '=') + (body[i + 2] == '=') : 0;
        // Refuses a last group such as "TQ=x", where '=' is followed by another character.
        if (pad == 1 && body[i + 2] == '=') return std::nullopt;
        std::uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            int v = k >= 4 - pad ? 0 : Value(body[i + k]);
            if (v < 0) return std::nullopt;
            group = group << 6 | std::uint32_t(v);
        }
        bytes.push_back(std::uint8_t(group >> 16));
        if (pad < 2) bytes.push_back(std::uint8_t(group >> 8));
        if (pad < 1) bytes.push_back(std::uint8_t(group));
    }
    return bytes;
}

} // namespace pwtest
