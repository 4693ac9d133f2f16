/*
 * Holds the direct JSON reader against the tree parser, which serves as the yardstick. The same
 * texts go through both, and the tests compare whether they are accepted and what comes out once
 * written compactly. Nesting depth is tested separately, and the last test repeats the comparison
 * one level up, with whole records read from text and from trees.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/json/Record.h"
#include "platform/json/View.h"

namespace json = platform::json;

// The fast reader must accept exactly what the tree parser accepts and yield the same values.
TEST(JsonView, AgreesWithTheTreeParserOnValidAndInvalidText) {
    // Besides plain syntax errors, the rows cover raw control characters, unpaired surrogates,
    // overlong or out-of-range UTF-8 and numbers too large for a double. The rows with a repeated
    // key check that both readers resolve it alike.
    const char* corpus[] = {
        R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
        R"(  [ 1 , -0 , 0.5 , -12.5e3 , 1E-2 , 9223372036854775807 , 18446744073709551615 , 1e300 ] )",
        R"("\u00e9\u2660\ud83c\udca1 \"q\" \\ \/ \b\f\n\r\t")",
        "\"Zo\xc3\xab \xe2\x99\xa0\"",
        R"({"dup":1,"dup":2})",
        R"({"dup":1,"x":[1,2],"dup":{"y":3},"z":[]})",
        R"({"":{"":[]}})",
        "null",
        "12",
        // invalid
        "",
        "   ",
        "{",
        R"({"a":})",
        R"({"a" 1})",
        R"({a:1})",
        R"([1,])",
        R"([1 2])",
        R"(01)",
        R"(1.)",
        R"(.5)",
        R"(-)",
        R"(1e)",
        R"(tru)",
        R"(nul)",
        R"("unterminated)",
        "\"tab\there\"",
        R"("\x")",
        R"("\u12G4")",
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        "\"\xff\"",
        "\"\xc3\"",
        "\"\xc0\x80\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        R"({"a":1} x)",
        "1e400",
        "-1e400",
        "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000",
        R"([1]])",
    };
    for (const char* text : corpus) {
        SCOPED_TRACE(text);
        auto tree = json::Parse(text);
        auto view = json::View::Parse(text);
        // Only agreement is checked: a row is not tested for being valid or invalid in itself, and
        // messages may differ.
        ASSERT_EQ(tree.Ok(), view.Ok()) << view.Message();
        if (tree) {
            EXPECT_EQ(json::WriteCompact(view->ToTree(0)), json::WriteCompact(tree.Value()));
        }
    }
}

TEST(JsonView, RefusesNestingDeeperThanTheLimit) {
    // Nesting of exactly the limit still passes.
    const std::string ok(json::View::kMaxDepth, '[');
    EXPECT_TRUE(json::View::Parse(ok + std::string(json::View::kMaxDepth, ']')));
    // Far beyond the limit the reader has to return an error; following such text by plain
    // recursion could exhaust the stack.
    const std::string deep(100000, '[');
    auto r = json::View::Parse(deep + std::string(100000, ']'));
    ASSERT_FALSE(r);
    EXPECT_NE(r.Message().find("nested too deeply"), std::string::npos);
}

namespace {

struct Profile {
    std::string name;
    std::int64_t coins = 0;
    double ratio = 0;
    std::vector<std::string> tags;
    std::map<std::string, int> counts;
    json::Tree extra;
    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("coins", coins);
        v("ratio", ratio);
        v("tags", tags);
        v("counts", counts);
        v("extra", extra);
    }
};

}  // namespace

TEST(JsonView, RecordsReadFromTextAndFromTreesAlike) {
    // The rows vary escaped and differently cased names, numbers given as text, integers beyond
    // the signed 64-bit range, a number too small for a double and a wrong element type.
    const char* texts[] = {
        R"({"n\u0061me":"\u00e9","coins":-5,"ratio":2,"tags":["a\nb"],"counts":{"x\"y":1},"extra":{"k":[1.5]}})",
        R"({"NAME":"up","Coins":"7","ratio":"0.25","tags":null,"extra":null})",
        R"({"coins":18446744073709551615})",
        R"({"coins":1e20})",
        R"({"ratio":1e-400})",
        R"({"tags":[1]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto fromText = json::Decode<Profile>(text);
        Profile fromTree;
        // The parsed value is taken without a check, so each text must be well-formed JSON; a
        // failure then comes from filling the record.
        auto status = json::FromTree(json::Parse(text).Value(), fromTree);
        ASSERT_EQ(fromText.Ok(), status.Ok()) << fromText.Message() << " / " << status.Message();
        if (!status) {
            // Both routes must word the failure alike, and after it there is no record to compare.
            EXPECT_EQ(fromText.Message(), status.Message());
            continue;
        }
        EXPECT_EQ(json::Encode(fromText.Value()), json::Encode(fromTree));
    }
    // The loop proves agreement alone, and both routes could miss the escaped name in the same
    // way, so the first text is also checked against fixed values.
    auto escaped = json::Decode<Profile>(texts[0]);
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->name, "é");  // found through its escaped member name
    EXPECT_EQ(escaped->tags[0], "a\nb");
    EXPECT_EQ(escaped->counts.at("x\"y"), 1);
}
