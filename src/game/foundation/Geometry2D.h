// Plane geometry for the toolkit: a line through two points, triangles, an equilateral triangle
// around a centre, point, circle, segment and rotated-box tests, and a cubic curve in space. Points
// are single-precision; y grows upwards.
#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace tess {
class RectTransform;
}

// a·x + b·y + c = 0 through p1 and p2, fixed when built.
class Line2 {
public:
    Line2(glm::vec2 p1, glm::vec2 p2);

    // 0 on the line, positive on one side, negative on the other.
    float EvaluatePoint(glm::vec2 pt) const;
    float DistanceFromPoint(glm::vec2 pt) const;

    glm::vec2 p1, p2;
    float a, b, c;
};

class Triangle2 {
public:
    Triangle2() = default;
    Triangle2(glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) : p1(p1), p2(p2), p3(p3) {}
    virtual ~Triangle2() = default;

    bool Contains(glm::vec2 pt) const;
    bool IntersectsCircle(glm::vec2 center, float radius) const;

    glm::vec2 p1{0}, p2{0}, p3{0};
};

// Top vertex first, then bottom left and bottom right.
class Equilateral2 : public Triangle2 {
public:
    Equilateral2(float cx, float cy, float edge);
    Equilateral2(const Equilateral2& other) = default;

    float Edge() const { return edge; }
    glm::vec2 Center() const { return center; }
    // Turns the vertices counter-clockwise about the centre.
    void Roate(float degrees);

    float edge = 0;
    glm::vec2 center{0};
};

class Math2d {
public:
    static float EvaluatePointToLine(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2);
    // Either winding; a point on an edge or a vertex is inside.
    static bool IsPointInTriangle(glm::vec2 pt, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);
    static bool IsCircleIntersectLineSeg(glm::vec2 center, float radius, glm::vec2 p1, glm::vec2 p2);
    static bool IsCircleIntersectTriangle(glm::vec2 center, float radius, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);
    // `boundCenter` and `halfExtents` describe the box before it is turned by `degrees`.
    static bool IsCircleIntersectRectangle(glm::vec2 center, float radius, glm::vec2 boundCenter, glm::vec2 halfExtents,
                                           float degrees);
    static void RoateVertex(glm::vec2& p, glm::vec2 center, float radian);
    static bool Approximately(float a, float b, float threshold) { return std::abs(a - b) <= threshold; }
};

// From p0 to p3; p1 and p2 are handles given as offsets from p0 and p3.
class Bezier {
public:
    Bezier(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) : p0(p0), p1(p1), p2(p2), p3(p3) {}

    glm::vec3 GetPointAtTime(float t);
    // How many times the coefficients were worked out; they are kept while the points stay.
    int CoefficientUpdates() const { return m_updates; }

    glm::vec3 p0, p1, p2, p3;
    float ti = 0;

private:
    void SetConstant();

    glm::vec3 b0{0}, b1{0}, b2{0}, b3{0};
    float Ax = 0, Ay = 0, Az = 0, Bx = 0, By = 0, Bz = 0, Cx = 0, Cy = 0, Cz = 0;
    int m_updates = 0;
};

// Grows a background so that it covers the scene's "Canvas" with its aspect kept.
class ScaleBg : public tess::Component {
public:
    // The scale applied to a background of `bg` on a canvas of `canvas`: a background smaller
    // than the canvas grows by the larger ratio; one at least as large on some axis stays.
    static float CoverScale(glm::vec2 canvas, glm::vec2 bg);

protected:
    void OnStart() override;
};
