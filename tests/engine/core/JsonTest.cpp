/*
 * Checks the JSON value type through its text: what is built or parsed, how it is written, and
 * what typed reads return. Many cases go from value to text and back, because saved files must
 * keep member order, number kind and exact float value. Reads come in two styles: getters with a
 * default absorb missing or mismatched members, while the As conversions throw an Error of kind
 * Json. Static assertions cover the constructors at compile time.
 */
#include "engine/core/Json.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

using namespace tess;

// A pointer must never pick the bool constructor.
static_assert(!std::is_constructible_v<Json, int*>);
static_assert(!std::is_constructible_v<Json, const Json*>);
static_assert(!std::is_constructible_v<Json, void*>);
// C++ converts any pointer to bool implicitly, so without a barrier a stray pointer would silently
// become true.
static_assert(!std::is_convertible_v<const float*, Json>);

TEST(Json, MemberOrderIsKept)
{
    Json parsed = Json::Parse(R"({"zeta":1,"alpha":2,"mid":3})");
    EXPECT_EQ(parsed.Keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(parsed.Dump(), R"({"zeta":1,"alpha":2,"mid":3})");

    Json built;
    built["b"] = 1;
    built["a"] = 2;
    built["c"] = 3;
    // Erase reports whether the member existed, so a repeat returns false.
    EXPECT_TRUE(built.Erase("b"));
    EXPECT_FALSE(built.Erase("b"));
    // An erased key that is set again goes to the end and does not regain its old place.
    built["b"] = 4;
    EXPECT_EQ(built.Dump(), R"({"a":2,"c":3,"b":4})");
    EXPECT_EQ((Json{{"y", 1}, {"x", 2}}).Dump(), R"({"y":1,"x":2})");
}

TEST(Json, NumbersKeepTheirKind)
{
    struct Case {
        Json value;
        Json::Type type;
        bool int32;
        const char* text;
    };
    // Type and IsInt32 are separate questions: 4000000000 is an Int but exceeds 2147483647, while
    // -2147483648 is the lowest value that still fits. Whole doubles are written with .0, since a
    // bare 2 would read back as an Int.
    const Case cases[] = {
        {Json(7), Json::Type::Int, true, "7"},
        {Json(int64_t{1} << 40), Json::Type::Int, false, "1099511627776"},
        {Json(uint32_t{4000000000u}), Json::Type::Int, false, "4000000000"},
        {Json(int64_t{-2147483648}), Json::Type::Int, true, "-2147483648"},
        {Json(2.0), Json::Type::Double, false, "2.0"},
        {Json(-3.0f), Json::Type::Double, false, "-3.0"},
        {Json(0.5), Json::Type::Double, false, "0.5"},
        {Json(true), Json::Type::Bool, false, "true"},
        {Json(nullptr), Json::Type::Null, false, "null"},
        {Json("s"), Json::Type::String, false, "\"s\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(c.value.IsInt32(), c.int32);
        EXPECT_EQ(c.value.Dump(), c.text);
        // Reading the text back gives the same kind.
        Json back = Json::Parse(c.text);
        EXPECT_EQ(back.GetType(), c.type);
        EXPECT_EQ(back.Dump(), c.text);
    }
    EXPECT_EQ(Json::Parse("[1.0, 1]").Dump(), "[1.0,1]");
    // This is 2^53 + 1, which a double cannot hold; a detour through one would give
    // 9007199254740992.
    EXPECT_EQ(Json::Parse("9007199254740993").AsInt64(), 9007199254740993LL) << "no trip through double";
}

TEST(Json, AFloatIsWrittenAsItsShortestDecimal)
{
    struct Case {
        float value;
        const char* text;
    };
    // Includes the edges: the largest finite float, the smallest positive one, negative zero, and
    // a whole number that must keep its .0.
    const Case cases[] = {
        {0.8f, "0.8"},
        {0.1f, "0.1"},
        {-0.35f, "-0.35"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216.0"},
        {1e-7f, "1e-07"},
        {3.4028235e38f, "3.4028235e+38"},
        {1.4e-45f, "1e-45"},
        {-0.0f, "-0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json object{{"Volume", c.value}};
        EXPECT_EQ(Json(c.value).Dump(), c.text);
        EXPECT_EQ(object.Dump(), std::string(R"({"Volume":)") + c.text + "}");
        // The text reads back as the very same float.
        const float back = Json::Parse(object.Dump()).GetFloat("Volume");
        // Compares bytes because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << back;
    }
    // A float whose shortest decimal, read as a double, would round to its neighbour.
    const float nearMiddle = std::bit_cast<float>(0x15ae43fdu);
    // Rounding twice, first to double and then to float, can land one float away. The test asks
    // only that writing and reading together return the same value.
    EXPECT_EQ(Json::Parse(Json(nearMiddle).Dump()).AsFloat(), nearMiddle);
    // Files written before keep their noise, and read as the float they meant.
    EXPECT_EQ(Json::Parse(R"({"Volume":0.800000011920929})").GetFloat("Volume"), 0.8f);
    EXPECT_EQ(Json(std::vector<float>{0.2f, 0.7f}).Dump(), "[0.2,0.7]");
}

TEST(Json, TypedGettersFallBackToTheirDefaults)
{
    Json j = Json::Parse(R"({"i":5,"d":2.75,"b":true,"s":"text","big":5000000000,"n":null})");
    EXPECT_EQ(j.GetInt("i"), 5);
    // 2.75 loses its fraction and becomes 2.
    EXPECT_EQ(j.GetInt("d"), 2) << "numbers convert";
    EXPECT_DOUBLE_EQ(j.GetDouble("i"), 5.0);
    EXPECT_EQ(j.GetInt64("big"), 5000000000LL);
    EXPECT_TRUE(j.GetBool("b"));
    EXPECT_EQ(j.GetString("s"), "text");

    // Missing, null or of the wrong type: the default.
    EXPECT_EQ(j.GetInt("missing", -1), -1);
    EXPECT_EQ(j.GetInt("s", -1), -1);
    EXPECT_EQ(j.GetInt("n", -1), -1);
    // A number is not taken as a bool, so the nonzero 5 gives the default false; nor does a bool
    // count as a number further down.
    EXPECT_FALSE(j.GetBool("i", false));
    EXPECT_TRUE(j.GetBool("s", true));
    EXPECT_EQ(j.GetString("i", "def"), "def");
    EXPECT_FLOAT_EQ(j.GetFloat("b", 1.5f), 1.5f);
    EXPECT_EQ(Json::Parse("[1]").GetInt("i", 9), 9) << "not an object";

    // Beyond the type's range: the nearest value it holds, never a wrapped or undefined one.
    Json huge = Json::Parse(R"({"f":3.8e36,"nf":-1e300,"u":18446744073709551615,"big":5000000000,"nbig":-5000000000})");
    EXPECT_EQ(huge.GetInt("f"), std::numeric_limits<int>::max());
    EXPECT_EQ(huge.GetInt64("f"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(huge.GetInt64("nf"), std::numeric_limits<int64_t>::min());
    // The text is 2^64 - 1, above the int64 maximum, so the result stops at that maximum and does
    // not wrap to -1.
    EXPECT_EQ(huge.GetInt64("u"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(huge.GetInt("big"), std::numeric_limits<int>::max());
    EXPECT_EQ(huge.GetInt("nbig"), std::numeric_limits<int>::min());

    // Strict conversions and out-of-range access throw JSON errors; const lookups read null.
    const Json& cj = j;
    EXPECT_TRUE(cj["missing"].IsNull());
    EXPECT_TRUE(cj["s"][3].IsNull());
    // The unary plus turns each captureless lambda into a plain function pointer; otherwise every
    // lambda has its own type and the list could not be deduced.
    for (auto bad : {+[](Json& x) { (void)x["s"].AsInt(); }, +[](Json& x) { (void)x["i"].AsBool(); },
                     +[](Json& x) { (void)x["i"].AsString(); }, +[](Json& x) { (void)x["s"][size_t{0}]; }}) {
        try {
            bad(j);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Json);
        }
    }
}

TEST(Json, BadTextIsAJsonError)
{
    for (const char* text : {"", "{", R"({"a":})", "[1,,2]", "{'a':1}", "nul", R"({"a":1} trailing)"}) {
        SCOPED_TRACE(text);
        try {
            // The second argument names the source of the text and comes back as the error's
            // Origin.
            Json::Parse(text, "settings.json");
            ADD_FAILURE() << "parsed";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Json);
            EXPECT_EQ(e.Origin(), "settings.json");
            // Searching backwards from position 0 can match only there, so this is a starts-with
            // test.
            EXPECT_EQ(std::string(e.what()).rfind("JsonException: ", 0), 0u) << e.what();
        }
        EXPECT_FALSE(Json::TryParse(text));
    }
    // TryParse takes only a braced object or a bracketed array.
    EXPECT_FALSE(Json::TryParse("42"));
    EXPECT_FALSE(Json::TryParse("\"s\""));
    EXPECT_TRUE(Json::TryParse(" [1] "));
    EXPECT_EQ(Json::TryParse(R"({"k":"v"})")->GetString("k"), "v");
}
