/*
 * Pins down how C++ records turn into JSON text and back. A record lists its members once in a
 * Visit template, and the same list serves both directions: the visitor receives a name and a
 * reference and either writes the member or fills it. Decoding returns a result that tests false
 * on failure, with a message giving the path to the offending member. The last test adds a
 * registry that picks the concrete record type from a named member of the document.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Record.h"
#include "platform/json/TypeRegistry.h"

namespace json = platform::json;

namespace {

// The numbers have gaps on purpose for the tests: WIN_GAME is 3 but second in the list, so a
// position written in place of the value would show.
enum class Badge { NONE = 0, WIN_GAME = 3, PLAY_TEN = 7 };

// Several defaults differ from zero or empty, so a missing member, which keeps its default, can be
// told from a null one, which does not.
struct Settings {
    bool sound = true;
    int volume = 5;
    std::int64_t installTime = 0;
    double appVersion = 1.25;
    std::string name = "You";
    std::optional<std::string> referrer;
    std::vector<int> slots;
    Badge badge = Badge::NONE;

    // The order of these calls is the order of the members in the written text, which the tests
    // compare literally.
    template <class V>
    void Visit(V& v) {
        v("sound", sound);
        v("volume", volume);
        v("installTime", installTime);
        v("appVersion", appVersion);
        v("name", name);
        v("referrer", referrer);
        v("slots", slots);
        v("badge", badge);
    }
};

struct Card {
    int suit = 0;
    int rank = 0;
    template <class V>
    void Visit(V& v) {
        v("suit", suit);
        v("rank", rank);
    }
};

struct Hand {
    std::string owner;
    std::vector<Card> cards;
    // Null in the text reads as an empty pointer, and an empty pointer is written as null.
    std::shared_ptr<Card> lead;
    // Takes JSON of any shape and keeps the order of its members.
    json::Tree extra;
    template <class V>
    void Visit(V& v) {
        v("owner", owner);
        v("cards", cards);
        v("lead", lead);
        v("extra", extra);
    }
};

}  // namespace

// A specialization has to stand in a namespace enclosing its template, so it cannot go into the
// unnamed one, and it must come before the first use of Badge as a map key.
template <>
struct platform::json::EnumNames<Badge> {
    static constexpr std::pair<Badge, const char*> values[] = {
        {Badge::NONE, "NONE"}, {Badge::WIN_GAME, "WIN_GAME"}, {Badge::PLAY_TEN, "PLAY_TEN"}};
};

TEST(JsonRecord, WritesMembersInDeclarationOrderWithNullsAndWholeDoubles) {
    Settings s;
    // A whole double is written as 2.0, so the text still shows that it is not an integer.
    s.appVersion = 2.0;
    s.installTime = 1700000000123LL;
    s.slots = {1, 2};
    s.badge = Badge::WIN_GAME;
    EXPECT_EQ(json::Encode(s), R"({"sound":true,"volume":5,"installTime":1700000000123,"appVersion":2.0,"name":"You",)"
                               R"("referrer":null,"slots":[1,2],"badge":3})");
}

TEST(JsonRecord, RoundTripKeepsEveryValueIncludingUtf8Text) {
    Settings s;
    s.name = "Zoë \"quoted\" \\ tab\t — ♠♥";
    s.referrer = "utm=x";
    // The sum is not exactly 0.3 in binary, so the exact comparison below fails if the writer
    // drops digits.
    s.appVersion = 0.1 + 0.2;
    // This is -(2^53 + 1), which a double cannot hold: a detour through one would lose the last
    // digit.
    s.installTime = -9007199254740993LL;
    auto back = json::Decode<Settings>(json::Encode(s));
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->name, s.name);
    EXPECT_EQ(back->referrer, s.referrer);
    EXPECT_EQ(back->appVersion, s.appVersion);
    EXPECT_EQ(back->installTime, s.installTime);
}

TEST(JsonRecord, MatchesExactNameBeforeCaseInsensitiveAndKeepsDefaultsForMissing) {
    // "VOLUME" comes first, yet the exact spelling wins and gives 9. "Name" has no exact rival, so
    // it fills name, and the unknown member is skipped.
    auto r = json::Decode<Settings>(R"({"VOLUME": 1, "volume": 9, "Name": "Ann", "unknown": {"x": 1}})");
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r->volume, 9);
    EXPECT_EQ(r->name, "Ann");
    EXPECT_TRUE(r->sound);  // missing: default kept
    EXPECT_EQ(r->appVersion, 1.25);
}

TEST(JsonRecord, NullReadsAsTheEmptyValue) {
    // Null is not the same as missing: it replaces the defaults true, 5 and "You" with false, 0
    // and empty text.
    auto r =
        json::Decode<Settings>(R"({"sound": null, "volume": null, "name": null, "referrer": null, "slots": null})");
    ASSERT_TRUE(r) << r.Message();
    EXPECT_FALSE(r->sound);
    EXPECT_EQ(r->volume, 0);
    EXPECT_EQ(r->name, "");
    EXPECT_FALSE(r->referrer.has_value());
    EXPECT_TRUE(r->slots.empty());

    auto whole = json::Decode<std::map<std::string, std::string>>("null");
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->empty());
}

TEST(JsonRecord, ScalarsAreReadLeniently) {
    // A number becomes text, numeric text becomes a number, and 3.0 fits an integer because it has
    // no fraction.
    auto r = json::Decode<Settings>(R"({"name": 1700000000, "volume": "15", "appVersion": "2.5", "installTime": 3.0})");
    ASSERT_TRUE(r) << r.Message();
    EXPECT_EQ(r->name, "1700000000");
    EXPECT_EQ(r->volume, 15);
    EXPECT_EQ(r->appVersion, 2.5);
    EXPECT_EQ(r->installTime, 3);
}

TEST(JsonRecord, MalformedOrMistypedDocumentsAreErrorsNamingTheMember) {
    struct Case {
        const char* text;
        // Needs to appear somewhere in the message, not to equal it.
        const char* error;
    };
    // A bad member is reported with its name, and with its index inside a list. 3000000000 is a
    // whole number but exceeds a 32-bit int, so it gets its own message. 1.5 is refused where 3.0
    // would pass. A failure at the top level has no member to name.
    const Case cases[] = {
        {R"({"volume": )", "malformed JSON"},
        {"", "malformed JSON"},
        {R"({"volume": "loud"})", "volume: expected an integer"},
        {R"({"volume": 3000000000})", "volume: integer out of range"},
        {R"({"volume": 1.5})", "volume: expected an integer"},
        {R"({"sound": "yes"})", "sound: expected a boolean"},
        {R"({"name": {"a": 1}})", "name: expected a string"},
        {R"({"slots": [1, "x"]})", "slots[1]: expected an integer"},
        {R"([1, 2])", "expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = json::Decode<Settings>(c.text);
        ASSERT_FALSE(r);
        EXPECT_NE(r.Message().find(c.error), std::string::npos) << r.Message();
    }
    // The first card lacks a rank and is fine, as missing members keep their defaults. The second
    // has an array there, and the path joins index and member name.
    auto nested = json::Decode<Hand>(R"({"cards": [{"suit": 1}, {"rank": []}]})");
    ASSERT_FALSE(nested);
    EXPECT_EQ(nested.Message(), "cards[1].rank: expected an integer, got array");
}

TEST(JsonRecord, NestedRecordsPointersAndTreesRoundTrip) {
    // Written exactly as the encoder writes, without spaces, so the round trip can be compared as
    // text. The order "z" before "a" would be lost if extra were sorted.
    const char* text = R"({"owner":"north","cards":[{"suit":1,"rank":7}],"lead":null,"extra":{"z":1,"a":[true]}})";
    auto hand = json::Decode<Hand>(text);
    ASSERT_TRUE(hand) << hand.Message();
    EXPECT_EQ(hand->cards.size(), 1u);
    EXPECT_EQ(hand->lead, nullptr);
    EXPECT_EQ(json::Encode(hand.Value()), text);  // the free tree keeps its member order

    hand->lead = std::make_shared<Card>(Card{2, 9});
    auto again = json::Decode<Hand>(json::Encode(hand.Value()));
    ASSERT_TRUE(again && again->lead);
    EXPECT_EQ(again->lead->rank, 9);
}

TEST(JsonRecord, EnumKeysAreWrittenAsNamesAndValuesAsNumbers) {
    std::map<Badge, Badge> progress{{Badge::WIN_GAME, Badge::PLAY_TEN}};
    EXPECT_EQ(json::Encode(progress), R"({"WIN_GAME":7})");
    // Enum names used as keys are matched without regard to case.
    auto back = json::Decode<std::map<Badge, Badge>>(R"({"win_game": 7})");
    ASSERT_TRUE(back) << back.Message();
    EXPECT_EQ(back->at(Badge::WIN_GAME), Badge::PLAY_TEN);
    // An unknown name is an error rather than a skipped entry. The extra parentheses keep the
    // comma between the template arguments from splitting the macro's argument.
    EXPECT_FALSE((json::Decode<std::map<Badge, int>>(R"({"LOSE": 1})")));

    // JSON keys are text, so integer keys have to survive being written as strings and parsed
    // back.
    std::map<int, std::string> byId{{3, "x"}, {12, "y"}};
    auto ids = json::Decode<std::map<int, std::string>>(json::Encode(byId));
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids.Value(), byId);
}

namespace {

// A server record whose members may also arrive under a second key.
struct BidMsg {
    int bidder = -1;
    int value = 0;
    std::int64_t seq = 0;
    std::optional<std::string> configs;
    // Not part of the JSON itself; each visit consults it to decide whether configs may be
    // written.
    bool writeConfigs = false;
    template <class V>
    void Visit(V& v) {
        v("bidder", bidder, {.secondKey = "bidderIndex"});
        v("value", value, {.secondKey = "bidValue"});
        v("configs", configs, {.access = writeConfigs ? json::Access::ReadWrite : json::Access::ReadOnly});
        // Visited last, so it is written last although it is declared before configs.
        v("seq", seq, {.access = json::Access::WriteOnly});
    }
};

}  // namespace

TEST(JsonRecord, SecondKeysFillMembersAndOwnNamesOverrideThem) {
    struct Case {
        const char* text;
        int bidder;
        int value;
    };
    // With both keys present the member's own name wins, so bidder is 3 and not 2. Second keys
    // also ignore case, and members without either key keep -1 and 0.
    const Case cases[] = {
        {R"({"bidderIndex": 2, "bidValue": 160})", 2, 160},
        {R"({"bidder": 1})", 1, 0},
        {R"({"bidderIndex": 2, "bidder": 3})", 3, 0},
        {R"({"BIDVALUE": 90})", -1, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = json::Decode<BidMsg>(c.text);
        ASSERT_TRUE(r) << r.Message();
        EXPECT_EQ(r->bidder, c.bidder);
        EXPECT_EQ(r->value, c.value);
    }
}

TEST(JsonRecord, WriteOnlyMembersAreNeverReadAndReadOnlyOnesNeverWritten) {
    auto r = json::Decode<BidMsg>(R"({"seq": 44, "configs": "x"})");
    ASSERT_TRUE(r);
    // The 44 in the text is ignored and the default stays.
    EXPECT_EQ(r->seq, 0);
    EXPECT_EQ(r->configs, "x");
    BidMsg m;
    m.seq = 5;
    // A read-only member leaves no trace in the text; once it may be written, the same empty value
    // appears as null.
    EXPECT_EQ(json::Encode(m), R"({"bidder":-1,"value":0,"seq":5})");
    m.writeConfigs = true;
    EXPECT_EQ(json::Encode(m), R"({"bidder":-1,"value":0,"configs":null,"seq":5})");
}

TEST(JsonTree, KeepsMemberOrderAndNeverThrowsOnBadText) {
    auto tree = json::Parse(R"({"b":1,"a":{"y":2,"x":3},"c":[]})");
    ASSERT_TRUE(tree);
    EXPECT_EQ(json::WriteCompact(tree.Value()), R"({"b":1,"a":{"y":2,"x":3},"c":[]})");
    EXPECT_EQ(json::WriteIndented(json::Tree{{"k", 1}}), "{\n  \"k\": 1\n}");
    EXPECT_EQ(json::ScalarText(tree.Value()["b"]), "1");

    // These bytes never occur in UTF-8. Writing them must not throw, whereas parsing text that
    // contains one is refused.
    json::Tree bad = std::string("\xff\xfe ok");
    EXPECT_NO_THROW((void)json::WriteCompact(bad));
    EXPECT_FALSE(json::Parse("{\"a\": \"\xff\"}"));
}

namespace {

struct Message {
    // Makes the type polymorphic, which dynamic_cast needs, and lets a derived message be deleted
    // through a base pointer.
    virtual ~Message() = default;
    std::string type;
};
struct SHello : Message {
    std::string who;
    template <class V>
    void Visit(V& v) {
        v("type", type);
        v("who", who);
    }
};
struct SBye : Message {
    int code = 0;
    template <class V>
    void Visit(V& v) {
        v("type", type);
        v("code", code);
    }
};

}  // namespace

TEST(JsonTypeRegistry, DecodesByTypeNameAndWritesTheDynamicType) {
    json::TypeRegistry<Message> registry;
    registry.Register<SHello>("SHello");
    registry.Register<SBye>("SBye");

    auto hello = registry.Decode(json::Parse(R"({"type":"SHello","who":"south"})").Value(), "type");
    ASSERT_TRUE(hello) << hello.Message();
    auto* typed = dynamic_cast<SHello*>(hello.Value().get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->who, "south");
    EXPECT_EQ(registry.NameOf(*typed), "SHello");

    SBye bye;
    bye.type = "SBye";
    bye.code = 4;
    // Seen through the base, so the registry has to find SBye and its members from the dynamic
    // type.
    const Message& base = bye;
    auto written = registry.Encode(base);
    ASSERT_TRUE(written);
    EXPECT_EQ(json::WriteCompact(written.Value()), R"({"type":"SBye","code":4})");

    // The type member may come after the others.
    auto fromText = registry.DecodeText(R"({"who":"west","type":"SHello"})", "type");
    ASSERT_TRUE(fromText) << fromText.Message();
    EXPECT_EQ(dynamic_cast<SHello&>(*fromText.Value()).who, "west");
    EXPECT_EQ(registry.DecodeText(R"({"type":"SNope"})", "type").Message(), "unknown type SNope");
    // Further failures: a mistyped member, a type that is not text, and an object that is never
    // closed.
    EXPECT_FALSE(registry.DecodeText(R"({"type":"SBye","code":"x"})", "type"));
    EXPECT_FALSE(registry.DecodeText(R"({"type":7})", "type"));
    EXPECT_FALSE(registry.DecodeText(R"({"type":"SBye")", "type"));

    // The route through a parsed tree must refuse the same things with the same message as the
    // text route.
    EXPECT_EQ(registry.Decode(json::Parse(R"({"type":"SNope"})").Value(), "type").Message(), "unknown type SNope");
    EXPECT_FALSE(registry.Decode(json::Parse(R"({"type":"SBye","code":"x"})").Value(), "type"));
    EXPECT_FALSE(registry.Decode(json::Parse("[]").Value(), "type"));
}
