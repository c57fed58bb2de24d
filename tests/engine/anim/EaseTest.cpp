/*
 * Checks easing functions and keyed curves against values worked out by hand. Easings are
 * evaluated at their ends and at chosen points, and looked up by name; curves are parsed from
 * JSON, then sampled between, at and beyond their keys. Bad names and bad keys must throw.
 */
#include "engine/anim/Ease.h"
#include "engine/core/Error.h"
#include "engine/core/Json.h"

#include <gtest/gtest.h>

using namespace tess;

TEST(Ease, EveryEasingRunsFromZeroToOne)
{
    // Walks the enum by number, so it relies on Linear coming first and InOutBounce last; an
    // easing added after that would go untested.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-5);
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-5);
    }
}

TEST(Ease, ShapesAtKnownPoints)
{
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},  {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InSine, 0.5f, 0.29289f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InCirc, 0.6f, 0.2f},
    };
    // Worked by hand: OutQuint at 0.5 is 1 - 0.5^5 = 0.96875, and InCirc at 0.6 is 1 - sqrt(1 -
    // 0.36) = 0.2.
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4);
    }
    // The back easings pull past their ends; elastic overshoots on its way out.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1);
    // The optional third argument sets the pull: 3 dips deeper than the default.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f, 3.0f), EaseValue(Ease::InBack, 0.2f));
}

TEST(Ease, ParsesNamesAndRefusesUnknown)
{
    EXPECT_EQ(ParseEase("OutQuad"), Ease::OutQuad);
    EXPECT_EQ(ParseEase("inOutBack"), Ease::InOutBack);
    EXPECT_EQ(ParseEase("linear"), Ease::Linear);
    EXPECT_THROW(ParseEase("OutWobble"), Error);
}

TEST(Curve, KeysWithoutTangentsMakeAPolylineAndEndsHold)
{
    Curve c = Curve::FromJson(Json::Parse("[[0, 0], [0.5, 1.2], [1, 1]]"));
    // Halfway from 0 to 1.2 is 0.6; the next span falls from 1.2 to 1, giving 1.1.
    EXPECT_NEAR(c.Evaluate(0.25f), 0.6f, 1e-5);
    EXPECT_NEAR(c.Evaluate(0.75f), 1.1f, 1e-5);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
    EXPECT_NEAR(Curve::Linear().Evaluate(0.37f), 0.37f, 1e-5);
}

TEST(Curve, TangentsShapeTheSpan)
{
    // Flat tangents at both ends: a smooth step, slow at the ends and exact in the middle.
    Curve c = Curve::FromJson(Json::Parse(R"([{"t": 0, "v": 0, "in": 0, "out": 0}, [1, 1, 0, 0]])"));
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-5);
    // With flat tangents the span is 3t^2 - 2t^3, so 0.1 gives 0.028 and 0.9 gives 0.972.
    EXPECT_LT(c.Evaluate(0.1f), 0.1f);
    EXPECT_GT(c.Evaluate(0.9f), 0.9f);
}

TEST(Curve, BadKeysAreFormatErrors)
{
    for (const char* text : {"[]", "{}", "[[0]]", "[[0, \"a\"]]", "[[1, 0], [0, 1]]", "[{\"t\": 0}]"}) {
        SCOPED_TRACE(text);
        try {
            // The second argument names the source and must come back as the error's origin.
            Curve::FromJson(Json::Parse(text), "rigs/x.json");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Format);
            EXPECT_EQ(e.Origin(), "rigs/x.json");
        }
    }
}
