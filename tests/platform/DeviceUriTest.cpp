/*
 * Compares percent-encoding and mailto links with tables of literal results. MailtoUri encodes
 * recipient, subject and body in the same way, except that the recipient keeps its @ and line
 * breaks in the body are made uniform first.
 */
#include "platform/DeviceUri.h"

#include <gtest/gtest.h>

namespace chainly {

TEST(PercentEncode, KeepsOnlyUnreservedCharacters)
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    // Encoding goes byte by byte, so a two-byte letter such as C3 A9 gives two escapes. A space
    // becomes %20, not the + of HTML forms.
    const Case cases[] = {
        { "abcXYZ019-._~", "abcXYZ019-._~" },
        { "a b", "a%20b" },
        { "a+b", "a%2Bb" },
        { "x&y=z", "x%26y%3Dz" },
        { "why?", "why%3F" },
        { "#1", "%231" },
        { "100%", "100%25" },
        { "/path:", "%2Fpath%3A" },
        { "\xED\x95\x9C", "%ED%95%9C" }, // a Hangul syllable, three UTF-8 bytes
        { "caf\xC3\xA9", "caf%C3%A9" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

TEST(MailtoUri, EncodesEachPartAndSendsLineBreaksAsCrlf)
{
    struct Case {
        const char* recipient;
        const char* subject;
        const char* body;
        const char* uri;
    };
    // Empty parts are left out together with their names, so the body follows the ? directly when
    // there is no subject. In the line break case a lone \n, a \r\n pair and a lone \r each give
    // one %0D%0A.
    const Case cases[] = {
        { "help@chainly.example", "[Bug Report / Other Inquiries]", "Hi there",
            "mailto:help@chainly.example?subject=%5BBug%20Report%20%2F%20Other%20Inquiries%5D&body=Hi%20there" },
        // & ? # in the subject must not split the query or start a fragment.
        { "a@b.c", "Q&A? #1", "", "mailto:a@b.c?subject=Q%26A%3F%20%231" },
        { "a@b.c", "", "line1\nline2\r\nline3\r", "mailto:a@b.c?body=line1%0D%0Aline2%0D%0Aline3%0D%0A" },
        { "a@b.c", "S", "\xEC\x95\x88\xEB\x85\x95", "mailto:a@b.c?subject=S&body=%EC%95%88%EB%85%95" },
        { "a+tag@b.c", "", "", "mailto:a%2Btag@b.c" },
        { "", "", "Down Link : https://x.example/?a=1&b=2",
            "mailto:?body=Down%20Link%20%3A%20https%3A%2F%2Fx.example%2F%3Fa%3D1%26b%3D2" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailtoUri(c.recipient, c.subject, c.body), c.uri) << c.subject << " / " << c.body;
}

}
