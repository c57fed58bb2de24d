#include "game/foundation/Geometry2D.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using glm::vec2;
using glm::vec3;

TEST(GeometryTest, PointInTriangleEitherWindingAndOnSideLines)
{
    const vec2 a{0, 0}, b{4, 0}, c{0, 4};
    struct Case {
        vec2 pt;
        bool inside;
    };
    const Case cases[] = {
        {{1, 1}, true},  {{2, 0}, true},
        {{0, 0}, true},  {{2, 2}, true},  // inside, edge, vertex, hypotenuse
        {{5, 5}, false}, {{-1, -1}, false},
        {{6, 0}, false}, {{-2, 0}, false},  // on the line of side ab, beyond its ends
        {{0, 6}, false}, {{-1, 5}, false},  // on the lines of the other two sides
    };
    for (const auto& k : cases) {
        EXPECT_EQ(Math2d::IsPointInTriangle(k.pt, a, b, c), k.inside) << k.pt.x << "," << k.pt.y;
        EXPECT_EQ(Math2d::IsPointInTriangle(k.pt, a, c, b), k.inside) << k.pt.x << "," << k.pt.y;
        EXPECT_EQ(Triangle2(b, c, a).Contains(k.pt), k.inside) << k.pt.x << "," << k.pt.y;
    }
}

TEST(GeometryTest, LineValueAndDistance)
{
    const Line2 line({0, 0}, {4, 0});
    EXPECT_FLOAT_EQ(line.EvaluatePoint({2, 0}), 0);
    EXPECT_FLOAT_EQ(line.DistanceFromPoint({1, -3}), 3);
    EXPECT_LT(line.EvaluatePoint({1, 1}) * line.EvaluatePoint({1, -1}), 0);
    EXPECT_FLOAT_EQ(Math2d::EvaluatePointToLine({3, 7}, {0, 0}, {4, 0}), line.EvaluatePoint({3, 7}));
}

TEST(GeometryTest, CircleAgainstSegmentTriangleAndBox)
{
    EXPECT_TRUE(Math2d::IsCircleIntersectLineSeg({5, 0}, 1, {0, 0}, {4, 0}));  // touches the end exactly
    EXPECT_FALSE(Math2d::IsCircleIntersectLineSeg({5.1f, 0}, 1, {0, 0}, {4, 0}));
    EXPECT_TRUE(Math2d::IsCircleIntersectLineSeg({2, 1}, 1, {0, 0}, {4, 0}));

    const Triangle2 tri({0, 0}, {4, 0}, {0, 4});
    EXPECT_TRUE(tri.IntersectsCircle({1, 1}, 0.1f));   // centre inside
    EXPECT_TRUE(tri.IntersectsCircle({2, -0.5f}, 1));  // crosses a side
    EXPECT_FALSE(tri.IntersectsCircle({5, 5}, 1));

    // A box 4 wide and 1 tall at the origin; a circle at (0, 1.5) of radius 0.6 misses it unturned,
    // and meets it once its centre is turned a quarter turn to (-1.5, 0).
    EXPECT_FALSE(Math2d::IsCircleIntersectRectangle({0, 1.5f}, 0.6f, {0, 0}, {2, 0.5f}, 0));
    EXPECT_FALSE(Math2d::IsCircleIntersectRectangle({0, 1.5f}, 0.6f, {0, 0}, {2, 0.5f}, 0.00005f));
    EXPECT_TRUE(Math2d::IsCircleIntersectRectangle({0, 1.5f}, 0.6f, {0, 0}, {2, 0.5f}, 90));
}

TEST(GeometryTest, EquilateralVerticesAndRotation)
{
    Equilateral2 tri(0, 0, 2);
    EXPECT_NEAR(tri.p1.x, 0, 1e-5);
    EXPECT_NEAR(tri.p1.y, 1.1547f, 1e-4);
    EXPECT_NEAR(tri.p2.y, -0.57735f, 1e-5);
    EXPECT_NEAR(tri.p3.y, -0.57735f, 1e-5);
    EXPECT_NEAR(tri.p2.x, -1, 1e-6);

    Equilateral2 copy(tri);
    copy.Roate(90);  // counter-clockwise: the top vertex goes to the left
    EXPECT_NEAR(copy.p1.x, -1.1547f, 1e-4);
    EXPECT_NEAR(copy.p1.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(copy.Edge(), 2);
    EXPECT_EQ(copy.Center(), vec2(0, 0));
    EXPECT_NEAR(tri.p1.y, 1.1547f, 1e-4);  // the original is untouched
}

TEST(GeometryTest, BezierRunsEndToEndAndCachesItsCoefficients)
{
    Bezier still({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(still.GetPointAtTime(0.3f), vec3(0));
    EXPECT_EQ(still.CoefficientUpdates(), 0);
    still.p3 = {1, 0, 0};
    EXPECT_NEAR(still.GetPointAtTime(1).x, 1, 1e-6);
    EXPECT_EQ(still.CoefficientUpdates(), 1);
    still.GetPointAtTime(0.5f);
    EXPECT_EQ(still.CoefficientUpdates(), 1);

    Bezier curve({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0});
    const vec3 end = curve.GetPointAtTime(1);
    EXPECT_NEAR(end.x, 3, 1e-5);
    EXPECT_NEAR(end.y, 0, 1e-5);
    // Halfway: (p0 + 3·(p0+p1) + 3·(p3+p2) + p3) / 8.
    const vec3 mid = curve.GetPointAtTime(0.5f);
    EXPECT_NEAR(mid.x, (0 + 3 * 1 + 3 * 3 + 3) / 8.0f, 1e-5);
    EXPECT_NEAR(mid.y, 3 / 8.0f, 1e-5);
}

TEST(GeometryTest, BackgroundCoversTheCanvas)
{
    EXPECT_FLOAT_EQ(ScaleBg::CoverScale({1080, 1920}, {540, 1920}), 2);
    EXPECT_FLOAT_EQ(ScaleBg::CoverScale({1080, 1920}, {1080, 960}), 2);
    EXPECT_FLOAT_EQ(ScaleBg::CoverScale({1080, 1920}, {1080, 1920}), 1);
    EXPECT_FLOAT_EQ(ScaleBg::CoverScale({1080, 1920}, {2000, 1000}), 1);  // larger on one axis: kept
}

// A background grown as it starts moves what is pinned to its corners, and what drawing keeps of
// it is let go, though its place was read in the frame before.
TEST(GeometryTest, ABackgroundGrownAtItsStartMovesWhatLiesOnIt)
{
    tess::Scene scene{"test"};
    tess::Node* canvas = scene.Root().CreateChild("Canvas");
    canvas->EditRect().sizeDelta = {1080, 1920};
    tess::Node* bg = canvas->CreateChild("Bg");
    bg->EditRect().sizeDelta = {540, 1920};
    tess::Node* corner = bg->CreateChild("Corner");
    corner->EditRect().anchorMin = corner->EditRect().anchorMax = {1, 1};
    corner->EditRect().sizeDelta = {0, 0};
    bg->AddComponent<ScaleBg>();
    EXPECT_EQ(corner->WorldPosition(), vec2(810, 1920));
    const uint64_t version = corner->TransformVersion(), changes = bg->ChangeCount();

    scene.Update(0);
    EXPECT_EQ(bg->Rect().sizeDelta, vec2(1080, 3840));
    EXPECT_EQ(corner->WorldPosition(), vec2(1080, 2880));
    EXPECT_NE(corner->TransformVersion(), version);
    EXPECT_NE(bg->ChangeCount(), changes);
}

}  // namespace
