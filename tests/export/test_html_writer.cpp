/*
 * Runs both escapers over one table of inputs, then checks that HtmlWriter chains markup, link
 * parts, text and numbers into one string, escaping each by its kind.
 */
#include <gtest/gtest.h>

#include "HtmlWriter.h"

namespace {

TEST(HtmlWriter, EscapesTextAndEncodesLinkParts) {
    struct Case {
        // The row with a NUL byte passes the length 3 explicitly, since a string built from a
        // plain literal would end before it.
        std::string in, escaped, encoded;
    } cases[] = {
        {"I12", "I12", "I12"},
        {"van Gogh", "van Gogh", "van%20Gogh"},
        {"A&B <c> \"d\" 'e'", "A&amp;B &lt;c&gt; &quot;d&quot; 'e'",
         "A%26B%20%3Cc%3E%20%22d%22%20%27e%27"},
        {"M\xC3\xBCller", "M\xC3\xBCller", "M%C3%BCller"},
        {"a-b.c_d~e/f%g?h#i", "a-b.c_d~e/f%g?h#i", "a-b.c_d~e%2Ff%25g%3Fh%23i"},
        {"&amp;", "&amp;amp;", "%26amp%3B"},
        {std::string("\x7F\xFF\0", 3), std::string("\x7F\xFF\0", 3), "%7F%FF%00"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlEscape(c.in), c.escaped) << c.in;
        EXPECT_EQ(percentEncode(c.in), c.encoded) << c.in;
    }
}

TEST(HtmlWriter, MarkupIsLiteralAndTextIsEscaped) {
    HtmlWriter w;
    w.markup("<a href=\"").linkPart("a b").markup("\">").text("<i>").markup("</a> ").number(-42);
    EXPECT_EQ(w.str(), "<a href=\"a%20b\">&lt;i&gt;</a> -42");
    static_assert(!std::is_constructible_v<Markup, std::string>, "markup must be a literal");
}

}  // namespace
