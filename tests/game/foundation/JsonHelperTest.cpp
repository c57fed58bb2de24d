/*
 * Exercises the JSON helper in three stages: a cheap look at the text before parsing, typed reads
 * from a parsed object, and an array flattened to texts. The cases share no state and can run in
 * any order.
 */
#include "game/foundation/JsonHelper.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>

using tess::Json;

TEST(JsonHelper, GuardRefusesWhatIsNotAnObjectOrArrayWithoutParsing)
{
    struct Case {
        NullableText text;
        bool accepted;
        bool parses;
    };
    // The guard compares only the outer brackets, ignoring blanks around them: "[1, 2}" fails on
    // the mismatched pair, while "{not json}" passes and is refused later by the parser.
    const Case cases[] = {
        {std::nullopt, false, false}, {"x", false, false},      {"  {\"a\": 1}  ", true, true},
        {"{\"a\": 1", false, false},  {"[1, 2}", false, false}, {"{not json}", true, false},
        {"  ", true, false},  // reaches the parser, which refuses it
    };
    for (auto& c : cases) {
        EXPECT_EQ(JsonHelper::RoughValidation(c.text), c.accepted) << c.text.value_or("(null)");
        EXPECT_EQ(JsonHelper::ToObject(c.text).has_value(), c.parses) << c.text.value_or("(null)");
    }
}

TEST(JsonHelper, TypedGettersFallBackToTheDefault)
{
    Json j = Json::Parse(R"({"one": 1, "five": 5000000000, "half": 0.5, "zero": 0, "fzero": 0.0, "text": "t",
                             "nul": null, "pos": 3.9, "neg": -3.9, "big": 4294967297})");
    EXPECT_TRUE(JsonHelper::GetBool(j, "one"));
    EXPECT_TRUE(JsonHelper::GetBool(j, "five"));
    EXPECT_TRUE(JsonHelper::GetBool(j, "half"));
    // The default is true here, so false can only come from the stored zero.
    EXPECT_FALSE(JsonHelper::GetBool(j, "zero", true));
    EXPECT_FALSE(JsonHelper::GetBool(j, "fzero", true));
    EXPECT_TRUE(JsonHelper::GetBool(j, "text", true));
    EXPECT_EQ(JsonHelper::GetInt(j, "pos"), 3);
    EXPECT_EQ(JsonHelper::GetInt(j, "neg"), -3);
    // 4294967297 is 2^32 + 1, so its low 32 bits leave 1.
    EXPECT_EQ(JsonHelper::GetInt(j, "big"), 1);
    EXPECT_EQ(JsonHelper::GetString(j, "one", "d"), "d");
    EXPECT_EQ(JsonHelper::GetString(j, "nul", "d"), "d");
    EXPECT_EQ(JsonHelper::GetString(j, "missing"), std::nullopt);
    Json array = Json::Parse("[1, 2]");
    EXPECT_FALSE(JsonHelper::ContainsKey(&array, "0"));
}

TEST(JsonHelper, ToArrayWritesElementsAsTexts)
{
    auto a = JsonHelper::ToArray(R"(["a", true, 3, 1.5, null])");
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, (std::vector<std::string>{"a", "True", "3", "1.5", "null"}));
    // Well-formed text of another kind gives no value, but broken text throws, so callers have two
    // outcomes to handle.
    EXPECT_FALSE(JsonHelper::ToArray("{}"));
    EXPECT_THROW(JsonHelper::ToArray("[1,"), tess::Error);
}
