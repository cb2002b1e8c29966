/*
 * Pulls single attributes and element texts out of XML by string search, without building a tree,
 * and unpacks the binary chunks found there. Both lookups go through FindElement, which yields the
 * offsets of a start tag's '<' and '>'. A failed lookup or decoding comes back empty, so callers
 * cannot tell it from an empty value.
 */
#include "tests/daw/SessionXml.h"

#include <cctype>
#include <zlib.h>

#include "tests/ardour/Base64.h"

namespace pwtest {

namespace {

std::string Attribute(const std::string& element, const std::string& name)
{
    // The leading space keeps a search for "id" from matching inside "grid".
    const std::string marker = " " + name + "=\"";
    std::size_t at = element.find(marker);
    if (at == std::string::npos) return "";
    at += marker.size();
    return element.substr(at, element.find('"', at) - at);
}

// The start of the first element `<tag ...>` that matches, and its end.
bool FindElement(const std::string& xml, const std::string& tag, const std::string& key,
                 const std::string& value, std::size_t& start, std::size_t& end)
{
    const std::string open = "<" + tag;
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const char after = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
        // Rejects longer names with the same beginning: "<chunk" is also found in "<chunks>".
        if (after != ' ' && after != '>' && after != '/') continue;
        const std::size_t close = xml.find('>', at);
        if (close == std::string::npos) return false;
        if (key.empty() || Attribute(xml.substr(at, close - at), key) == value) {
            start = at;
            end = close;
            return true;
        }
    }
    return false;
}

} // namespace

std::string AttributeWhere(const std::string& xml, const std::string& tag, const std::string& key,
                           const std::string& value, const std::string& attribute)
{
    std::size_t start = 0, end = 0;
    if (!FindElement(xml, tag, key, value, start, end)) return "";
    return Attribute(xml.substr(start, end - start), attribute);
}

std::string TextWhere(const std::string& xml, const std::string& tag, const std::string& key,
                      const std::string& value)
{
    std::size_t start = 0, end = 0;
    if (!FindElement(xml, tag, key, value, start, end)) return "";
    const std::size_t close = xml.find("</" + tag + ">", end);
    if (close == std::string::npos) return "";
    // `end` is the index of '>': in <chunk program="0">QUJD</chunk> it is 18 and `close` is 23,
    // which leaves 23 - 18 - 1 = 4 characters.
    return xml.substr(end + 1, close - end - 1);
}

Bytes DecodeFolded(std::string text)
{
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    return Base64Decode(text).value_or(Bytes{});
}

Bytes DecodeCompressed(const std::string& text)
{
    const Bytes p = DecodeFolded(text);
    if (p.size() < 4) return {};
    // Bytes 00 00 01 00 give 256.
    uLongf size = (uLongf(p[0]) << 24) | (uLongf(p[1]) << 16) | (uLongf(p[2]) << 8) | p[3];
    Bytes bytes(size);
    // `size` goes in as the buffer's capacity and comes out as the length written, hence the
    // resize below. A stream longer than its stated length fails and yields nothing.
    if (uncompress(bytes.data(), &size, p.data() + 4, uLong(p.size() - 4)) != Z_OK) return {};
    bytes.resize(size);
    return bytes;
}

} // namespace pwtest
