/*
 * Hit tests for points, circles, triangles and rectangles, a cubic curve, and the resizing of a
 * background to cover its canvas. The shape types pass their tests to Math2d, where the sign of a
 * line equation tells the sides of a line apart. Touching a border counts as a hit. Public angles
 * are in degrees and become radians just before RoateVertex.
 */
#include "game/foundation/Geometry2D.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr float kPi = 3.1415927f;

// The engine's approximate equality of two floats.
bool EngineApproximately(float a, float b)
{
    // The tiny lower bound lets two zeros compare equal, since the comparison below is strict.
    const float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * std::numeric_limits<float>::denorm_min());
    return std::abs(b - a) < tolerance;
}

bool StrictlyOpposite(float x, float y) { return (x < 0 && y > 0) || (x > 0 && y < 0); }

}  // namespace

// The coefficients come from the parameters, which hide the members of the same name. For (0,0) to
// (2,0) they are a = 0, b = -2, c = 0.
Line2::Line2(glm::vec2 p1, glm::vec2 p2) : p1(p1), p2(p2), a(p2.y - p1.y), b(p1.x - p2.x), c(p1.y * p2.x - p2.y * p1.x)
{
}

float Line2::EvaluatePoint(glm::vec2 pt) const { return a * pt.x + b * pt.y + c; }

// The two points must differ, or there is no length to divide by. On the line from (0,0) to (2,0),
// point (1,3) evaluates to -6, giving 6 / 2 = 3.
float Line2::DistanceFromPoint(glm::vec2 pt) const { return std::abs(EvaluatePoint(pt)) / std::sqrt(a * a + b * b); }

bool Triangle2::Contains(glm::vec2 pt) const { return Math2d::IsPointInTriangle(pt, p1, p2, p3); }

bool Triangle2::IntersectsCircle(glm::vec2 center, float radius) const
{
    return Math2d::IsCircleIntersectTriangle(center, radius, p1, p2, p3);
}

Equilateral2::Equilateral2(float cx, float cy, float e) : edge(e), center(cx, cy)
{
    // Places the centre at equal distance from the corners: with e = 2 the base lies 0.577 below
    // it and the top corner 1.155 above.
    const float h = e / 2;
    const float k = 0.57735026f;
    p1 = {cx, cy + e * 0.86602545f - h * k};
    p2 = {cx - h, cy - h * k};
    p3 = {cx + h, cy - h * k};
}

// Turns the stored corners in place, so repeated calls add up.
void Equilateral2::Roate(float degrees)
{
    const float radian = degrees * kPi / 180;
    Math2d::RoateVertex(p1, center, radian);
    Math2d::RoateVertex(p2, center, radian);
    Math2d::RoateVertex(p3, center, radian);
}

float Math2d::EvaluatePointToLine(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2)
{
    return (p1.y * p2.x - p2.y * p1.x) + (p2.y - p1.y) * pt.x + (p1.x - p2.x) * pt.y;
}

// The winding of the corners does not matter, only that the signs agree. For (0,0), (4,0), (0,4),
// point (1,1) gives -4, -8, -4 and is inside; (5,1) gives 8 for the second side and is outside.
bool Math2d::IsPointInTriangle(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3)
{
    const float e12 = EvaluatePointToLine(pt, p1, p2);
    const float e23 = EvaluatePointToLine(pt, p2, p3);
    const float e31 = EvaluatePointToLine(pt, p3, p1);
    // All three pairs: with one value 0 (the point on a side's line) the other two must still agree.
    return !StrictlyOpposite(e12, e23) && !StrictlyOpposite(e23, e31) && !StrictlyOpposite(e31, e12);
}

bool Math2d::IsCircleIntersectLineSeg(glm::vec2 center, float radius, glm::vec2 p1, glm::vec2 p2)
{
    const float length = glm::length(p2 - p1);
    glm::vec2 nearest = p1;
    // Coinciding ends skip the division and leave p1 as the nearest point.
    if (length > 0) {
        const glm::vec2 u = (p2 - p1) / length;
        const float t = glm::dot(center - p1, u);
        nearest = t <= 0 ? p1 : t >= length ? p2 : p1 + u * t;
    }
    const glm::vec2 d = center - nearest;
    return glm::dot(d, d) <= radius * radius;
}

bool Math2d::IsCircleIntersectTriangle(glm::vec2 center, float radius, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3)
{
    // The centre test catches a small circle lying wholly inside, which reaches none of the sides.
    return IsPointInTriangle(center, p1, p2, p3) || IsCircleIntersectLineSeg(center, radius, p1, p2) ||
           IsCircleIntersectLineSeg(center, radius, p2, p3) || IsCircleIntersectLineSeg(center, radius, p3, p1);
}

bool Math2d::IsCircleIntersectRectangle(glm::vec2 center, float radius, glm::vec2 boundCenter, glm::vec2 halfExtents,
                                        float degrees)
{
    // Turns the circle's centre instead of the box, so the rest can work along the axes; center is
    // a copy.
    if (std::abs(degrees) > 0.0001f) RoateVertex(center, boundCenter, degrees * kPi / 180);
    // Gap beyond the box on each axis, zero within it: centre x 5 against half width 3 leaves 2.
    const float dx = std::max(std::abs(center.x - boundCenter.x) - halfExtents.x, 0.0f);
    const float dy = std::max(std::abs(center.y - boundCenter.y) - halfExtents.y, 0.0f);
    return dx * dx + dy * dy <= radius * radius;
}

void Math2d::RoateVertex(glm::vec2& p, glm::vec2 center, float radian)
{
    // Both offsets are taken before p is overwritten.
    const float dx = p.x - center.x;
    const float dy = p.y - center.y;
    const float cs = std::cos(radian);
    const float sn = std::sin(radian);
    p = {center.x + dx * cs - dy * sn, center.y + dy * cs + dx * sn};
}

glm::vec3 Bezier::GetPointAtTime(float t)
{
    auto moved = [](glm::vec3 a, glm::vec3 b) {
        const glm::vec3 d = a - b;
        return glm::dot(d, d) >= 1e-10f;
    };
    // Coefficients are rebuilt only when a point has moved about 0.00001 or more since the last
    // build.
    if (moved(p0, b0) || moved(p1, b1) || moved(p2, b2) || moved(p3, b3)) SetConstant();
    const float t2 = t * t;
    const float t3 = t2 * t;
    return {Ax * t3 + Bx * t2 + Cx * t + p0.x, Ay * t3 + By * t2 + Cy * t + p0.y, Az * t3 + Bz * t2 + Cz * t + p0.z};
}

void Bezier::SetConstant()
{
    const glm::vec3 start = p0;
    // p1 and p2 are offsets from the end points p0 and p3, not positions.
    const glm::vec3 handle1 = p0 + p1;
    const glm::vec3 handle2 = p3 + p2;
    const glm::vec3 c = 3.0f * (handle1 - start);
    const glm::vec3 b = 3.0f * (handle2 - handle1) - c;
    const glm::vec3 a = (p3 - start) - c - b;
    Cx = c.x, Cy = c.y, Cz = c.z;
    Bx = b.x, By = b.y, Bz = b.z;
    Ax = a.x, Ay = a.y, Az = a.z;
    b0 = p0, b1 = p1, b2 = p2, b3 = p3;
    ++m_updates;
}

float ScaleBg::CoverScale(glm::vec2 canvas, glm::vec2 bg)
{
    // An empty background has no ratio to compute and keeps its size.
    if (bg.x <= 0 || bg.y <= 0) return 1;
    const float rx = canvas.x / bg.x;
    const float ry = canvas.y / bg.y;
    // A ratio short of 1 by mere rounding still counts as fitting.
    const bool belowX = rx < 1 && !EngineApproximately(rx, 1);
    const bool belowY = ry < 1 && !EngineApproximately(ry, 1);
    // A background already larger than the canvas on some axis is left as it is: it covers
    // that axis, and shrinking or growing it further would only crop or gap the other.
    if (belowX || belowY) return 1;
    // The larger ratio covers both axes: canvas 1200x800 over 1000x800 gives 1.2.
    return std::max(rx, ry);
}

void ScaleBg::OnStart()
{
    auto* scene = GetNode().GetScene();
    tess::Node* canvas = scene ? scene->FindDeep("Canvas") : nullptr;
    if (!canvas) return;
    const tess::Node& self = GetNode();
    const float scale = CoverScale(canvas->Rect().sizeDelta, self.Rect().sizeDelta);
    if (scale == 1) return;
    // Through the node, so that what lies on the background and what draws it see the new size.
    GetNode().EditRect().sizeDelta *= scale;
}
