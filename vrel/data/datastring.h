// Growable NUL-terminated text whose buffer grows in whole steps of N bytes.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vrel::data {

// `used` counts the terminator, so "abc" has used 4 and length 3, and empty text has used 1. The
// buffer comes from malloc and belongs to one object. After a move, or when the first allocation
// fails, data is null with capacity 0 and used 1: c_str then gives "", and Clear and AppendBytes
// try to allocate anew.
template <unsigned N, typename C = char>
class datastring {
    static_assert(N > 0, "the growth step must be positive");

public:
    C* data = nullptr;
    unsigned capacity = 0;
    unsigned used = 1;
    unsigned step = N;

    datastring() { Allocate(N); }

    // The printf-style text, cut to count - 2 characters.
    datastring(unsigned count, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        Allocate(RoundUp(count));
        if (count < 2 || !format) return;
        va_list args;
        va_start(args, format);
        // The size passed includes the NUL: count 10 passes 9 and keeps at most 8 characters.
        int n = std::vsnprintf(data, count - 1, format, args);
        va_end(args);
        if (n < 0) {
            data[0] = 0;
            return;
        }
        // vsnprintf returns the length before cutting, so the stored text is measured instead.
        used = static_cast<unsigned>(std::strlen(data)) + 1;
    }

    explicit datastring(const char* text) : datastring() { Append(text); }

    datastring(const datastring& other) : datastring() { Append(other.data); }
    datastring& operator=(const datastring& other)
    {
        // Set clears first, so without this test self-assignment would lose the text.
        if (this != &other) Set(other.data);
        return *this;
    }
    datastring(datastring&& other) noexcept
        : data(other.data), capacity(other.capacity), used(other.used), step(other.step)
    {
        other.data = nullptr;
        other.capacity = 0;
        other.used = 1;
    }
    datastring& operator=(datastring&& other) noexcept
    {
        if (this != &other) {
            std::free(data);
            data = other.data;
            capacity = other.capacity;
            used = other.used;
            other.data = nullptr;
            other.capacity = 0;
            other.used = 1;
        }
        return *this;
    }

    ~datastring() { std::free(data); }

    const C* c_str() const { return data ? data : ""; }
    unsigned length() const { return used - 1; }
    bool empty() const { return used <= 1; }

    // Replaces the text, keeping the buffer when it is large enough.
    void Set(const char* text)
    {
        Clear();
        Append(text);
    }

    void Clear()
    {
        if (!data) Allocate(N);
        data[0] = 0;
        used = 1;
    }

    void Append(const char* text)
    {
        if (!text) return;
        AppendBytes(text, static_cast<unsigned>(std::strlen(text)));
    }

    // Formats like the constructor (at most count - 2 characters) and appends.
    void Append(unsigned count, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        if (count < 2 || !format) return;
        // Formatted aside rather than in place, so arguments may point into this string's own
        // text. A count up to 256 needs no heap buffer.
        char local[256];
        char* buffer = count <= sizeof local ? local : static_cast<char*>(std::malloc(count));
        if (!buffer) return;
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(buffer, count - 1, format, args);
        va_end(args);
        if (n >= 0) AppendBytes(buffer, static_cast<unsigned>(std::strlen(buffer)));
        if (buffer != local) std::free(buffer);
    }

    // Splits the text at any of the delimiter characters; leading, trailing
    // and repeated delimiters give no empty tokens. Returns the token count.
    int Tokenize(std::vector<datastring<32, char>>& tokens, const char* delimiters) const
    {
        // Null delimiters give the whole text as one token.
        if (!delimiters) delimiters = "";
        int count = 0;
        const char* p = c_str();
        while (*p) {
            // With "," as delimiter, ",a,,b" skips one character, takes "a", skips two, takes "b"
            // and returns 2. Tokens are added behind those already in the vector.
            p += std::strspn(p, delimiters);
            if (!*p) break;
            std::size_t len = std::strcspn(p, delimiters);
            datastring<32, char> token;
            token.AppendBytes(p, static_cast<unsigned>(len));
            tokens.push_back(std::move(token));
            ++count;
            p += len;
        }
        return count;
    }

    void AppendBytes(const char* text, unsigned len)
    {
        if (!data) Allocate(N);
        // `used` already includes the terminator, so need does too: with N 32, "abc" plus 30
        // characters needs 34 bytes and moves to a 64-byte buffer.
        unsigned need = used + len;
        if (need > capacity) {
            unsigned size = RoundUp(need);
            C* grown = static_cast<C*>(std::malloc(size));
            // Out of memory leaves the old text as it was.
            if (!grown) return;
            std::memcpy(grown, data, used);
            // The added text may be this string's own: copy it before the old buffer goes.
            std::memcpy(grown + used - 1, text, len);
            std::free(data);
            data = grown;
            capacity = size;
        } else {
            // memmove, because text may lie in this same buffer. The old terminator is overwritten
            // here, and a new one is written below.
            std::memmove(data + used - 1, text, len);
        }
        used = need;
        data[used - 1] = 0;
    }

private:
    static unsigned RoundUp(unsigned count)
    {
        // Rounds up to a multiple of N, at least one step: with N 32, 0 and 32 give 32, and 33
        // gives 64.
        unsigned steps = count == 0 ? 1 : (count + N - 1) / N;
        return steps * N;
    }

    void Allocate(unsigned size)
    {
        data = static_cast<C*>(std::malloc(size));
        if (data) {
            data[0] = 0;
            capacity = size;
        } else {
            capacity = 0;
        }
        used = 1;
    }
};

} // namespace vrel::data
