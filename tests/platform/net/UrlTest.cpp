/*
 * Checks the URL helpers against small tables of input and expected text. Encoding and decoding
 * are tested as a pair as well as on fixed cases. Malformed escapes are expected back unchanged,
 * while a malformed address is expected to fail to parse.
 */
#include <gtest/gtest.h>

#include "platform/net/Url.h"

TEST(Url, RedactsTheValuesOfSecretKeysOnly) {
    struct Case {
        const char* url;
        const char* redacted;
    };
    // A key without a value stays as it is, and a fragment is dropped.
    const Case cases[] = {
        {"wss://h/game/korvel?pid=42&accessToken=abc&authtoken=x&clientversion=1.2",
         "wss://h/game/korvel?pid=***&accessToken=***&authtoken=***&clientversion=1.2"},
        {"https://h/a?token=t&access_token=u&mode=2#frag", "https://h/a?token=***&access_token=***&mode=2"},
        {"https://h/a", "https://h/a"},
        {"https://h/a?flag&apiKey=k", "https://h/a?flag&apiKey=***"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::RedactUrl(c.url), c.redacted);
}

TEST(Url, BuildsQueriesWithEncodedValues) {
    EXPECT_EQ(platform::PercentEncode("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
    EXPECT_EQ(platform::BuildUrl("ws://h/g", {{"pid", "a b"}, {"accessToken", "x+y/z="}}),
              "ws://h/g?pid=a%20b&accessToken=x%2By%2Fz%3D");
    // A URL that already has a query is extended with & instead of a second ?.
    EXPECT_EQ(platform::BuildUrl("ws://h/g?x=1", {{"y", "2"}}), "ws://h/g?x=1&y=2");
}

TEST(Url, PercentDecodingUndoesTheEncodingAndKeepsMalformedEscapes) {
    for (const char* text : {"a b&c=d/é~", "", "100%", "%%41", "+plus"})
        EXPECT_EQ(platform::PercentDecode(platform::PercentEncode(text)), text) << text;
    struct Case {
        const char* in;
        const char* out;
    };
    // An escape needs two hex digits of either case; + is not read as a space.
    const Case cases[] = {{"%41%62", "Ab"}, {"%4", "%4"},   {"%", "%"},
                          {"%zz1", "%zz1"}, {"a+b", "a+b"}, {"%2f%2F", "//"}};
    for (const auto& c : cases) EXPECT_EQ(platform::PercentDecode(c.in), c.out) << c.in;
}

TEST(Url, ParsesSocketUrlsAndEncodesStrayCharacters) {
    auto u = platform::ParseUrl("WSS://example.org/game/korvel/s1?pid=a b&n=é");
    ASSERT_TRUE(u) << u.Message();
    EXPECT_EQ(u->scheme, "wss");
    EXPECT_EQ(u->host, "example.org");
    // Filled in from the wss scheme, as the URL names no port.
    EXPECT_EQ(u->port, 443);
    EXPECT_EQ(u->target, "/game/korvel/s1?pid=a%20b&n=%C3%A9");

    auto local = platform::ParseUrl("ws://127.0.0.1:8080?x=1");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->port, 8080);
    EXPECT_EQ(local->target, "/?x=1");

    // No scheme, no host, a port above 65535, user info, and an unsupported scheme.
    for (const char* bad : {"127.0.0.1:80", "ws://:80/", "ws://h:99999/", "ws://user@h/", "gopher://h/"})
        EXPECT_FALSE(platform::ParseUrl(bad)) << bad;
}
