// The growable text buffer: growth in whole steps, formatting cuts, tokens.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vrel/data/datastring.h"

using vrel::data::datastring;

// An empty buffer already has used at 1, because used counts the terminating zero. The first
// capacity is one step, the template argument.
TEST(Datastring, StartsEmptyWithOneStep)
{
    datastring<32> a;
    datastring<8> b;
    EXPECT_STREQ(a.data, "");
    EXPECT_EQ(a.used, 1u);
    EXPECT_EQ(a.capacity, 32u);
    EXPECT_EQ(a.step, 32u);
    EXPECT_EQ(b.capacity, 8u);
    EXPECT_EQ(b.step, 8u);
}

TEST(Datastring, GrowsOnlyWhenTheTextOutgrowsItsBuffer)
{
    // 31 characters and the terminator fill 32 bytes exactly, so there is no growth yet; one more
    // character needs 33 and takes a second step.
    datastring<32> s;
    s.Append(std::string(31, 'a').c_str());
    EXPECT_EQ(s.capacity, 32u);
    EXPECT_EQ(s.used, 32u);
    s.Append("b");
    EXPECT_EQ(s.capacity, 64u);
    EXPECT_EQ(s.used, 33u);
    EXPECT_EQ(std::string(s.data), std::string(31, 'a') + "b");

    // 3 + 10 characters and the terminator need 14 bytes, which rounds up to two steps of 8.
    // Appending a null pointer leaves the text as it was.
    datastring<8> t;
    t.Append("abc");
    t.Append("0123456789");
    EXPECT_EQ(t.capacity, 16u);
    EXPECT_STREQ(t.data, "abc0123456789");
    t.Append(nullptr);
    EXPECT_STREQ(t.data, "abc0123456789");
}

TEST(Datastring, AppendsItsOwnText)
{
    datastring<8> s;
    s.Append("abcdef");
    // The source lies in the buffer that has to grow, from 8 bytes to at least 13, so its text
    // must outlast any move of that buffer.
    s.Append(s.data);
    EXPECT_STREQ(s.data, "abcdefabcdef");
    // Here the source starts inside the text, and the 19 bytes needed outgrow 16.
    s.Append(s.data + 6);
    EXPECT_STREQ(s.data, "abcdefabcdefabcdef");
    EXPECT_EQ(s.capacity % 8, 0u);
}

// A count of 5 keeps 3 characters of "abcdef", 32 keeps 30 of the forty, and 2 keeps none.
TEST(Datastring, FormattedTextIsCutToCountMinusTwo)
{
    const std::string forty(40, 'x');
    const std::string thirty(30, 'x');
    struct Case {
        unsigned count;
        const char* format;
        const char* arg;
        std::string_view expected;
    } cases[] = {
        {32, "%s", "188", "188"},
        {32, "%s", forty.c_str(), thirty},
        {5, "%s", "abcdef", "abc"},
        {2, "%s", "abc", ""},
    };
    for (const Case& c : cases) {
        datastring<32> s;
        s.Append("<");
        s.Append(c.count, c.format, c.arg);
        EXPECT_EQ(std::string(s.data), std::string("<").append(c.expected)) << c.count;
        // The count limits only the added text: the 2 stands for the "<" already there and the
        // terminator.
        EXPECT_EQ(s.used, c.expected.size() + 2);

        datastring<32> made(c.count, c.format, c.arg);
        EXPECT_EQ(std::string(made.data), c.expected) << c.count;
        EXPECT_EQ(made.used, c.expected.size() + 1);
        // Capacity follows the count asked for, not the length of the result, and is rounded up to
        // whole steps: below, 20 gives 24 in steps of 8 although "7" needs 2 bytes.
        EXPECT_GE(made.capacity, c.count);
        EXPECT_EQ(made.capacity % 32, 0u);
    }
    datastring<32> number;
    number.Append(32, "%i", 188);
    EXPECT_STREQ(number.data, "188");
    datastring<8> big(20, "%i", 7);
    EXPECT_EQ(big.capacity, 24u);
}

// With no delimiters the whole text is one token; text that is empty or all delimiters gives none.
TEST(Datastring, TokenizeSkipsEmptyTokens)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,,b,", ",", {"a", "b"}},
        {",,a", ",", {"a"}},
        {"one two;three", " ;", {"one", "two", "three"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        datastring<32> s(c.text);
        std::vector<datastring<32>> tokens;
        // An entry already in the vector must stay first: new tokens go after it, and the returned
        // number counts only those.
        tokens.emplace_back("kept");
        EXPECT_EQ(s.Tokenize(tokens, c.delimiters), static_cast<int>(c.tokens.size())) << c.text;
        ASSERT_EQ(tokens.size(), c.tokens.size() + 1) << c.text;
        EXPECT_STREQ(tokens[0].data, "kept");
        for (std::size_t i = 0; i < c.tokens.size(); ++i)
            EXPECT_EQ(tokens[i + 1].data, c.tokens[i]);
        EXPECT_STREQ(s.data, c.text) << "the text itself is not changed";
    }
}

TEST(Datastring, CopiesAreIndependent)
{
    datastring<8> a("hello");
    datastring<8> b(a);
    // The result needs 12 bytes, so b grows past its 8 while a must keep its own text; assigning b
    // back then makes a grow as well.
    b.Append(" world");
    EXPECT_STREQ(a.data, "hello");
    EXPECT_STREQ(b.data, "hello world");
    a = b;
    EXPECT_STREQ(a.data, "hello world");
    datastring<8> c(std::move(a));
    EXPECT_STREQ(c.data, "hello world");
    // A moved-from buffer has to remain usable and empty, so appending to it gives just the new
    // text.
    a.Append("again");
    EXPECT_STREQ(a.c_str(), "again");
}
