/*
 * Measures how far a point lies from an outline, in the units of its coordinates, and turns such
 * distances into opacities for blending.
 */
#include "content/pictures/Shapes.h"

#include "content/maths/Maths.h"

namespace pictures {

using namespace orv::maths;

double CircleDistance(Point p, Point centre, double radius) {
    return Length(p.x - centre.x, p.y - centre.y) - radius;
}

double SegmentDistance(Point p, Point a, Point b) {
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double apx = p.x - a.x, apy = p.y - a.y;
    const double lengthSquared = abx * abx + aby * aby;
    // Clamping keeps the nearest point between a and b; if they coincide, t is 0 and the result is
    // the distance to a.
    const double t = lengthSquared > 0.0 ? Saturate((apx * abx + apy * aby) / lengthSquared) : 0.0;
    return Length(apx - abx * t, apy - aby * t);
}

double RoundBoxDistance(Point p, Point centre, double hx, double hy, double round) {
    // With hx 10, hy 6 and round 2, a point 13 right of centre has qx 5 and qy -4, giving 5 - 2 =
    // 3.
    const double qx = (p.x > centre.x ? p.x - centre.x : centre.x - p.x) - hx + round;
    const double qy = (p.y > centre.y ? p.y - centre.y : centre.y - p.y) - hy + round;
    const double outside = Length(qx > 0.0 ? qx : 0.0, qy > 0.0 ? qy : 0.0);
    const double inside = qx > qy ? qx : qy;
    return outside + (inside < 0.0 ? inside : 0.0) - round;
}

double EllipseDistance(Point p, Point centre, double rx, double ry, double angle) {
    const double c = Cos(angle), s = Sin(angle);
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    const double x = (dx * c + dy * s) / rx;
    const double y = (-dx * s + dy * c) / ry;
    const double scaled = Length(x, y);
    // Scaling by the shorter half axis understates distances along the longer one: with rx 10 and
    // ry 5, a point 12 out along rx yields 1.
    return (scaled - 1.0) * (rx < ry ? rx : ry);
}

double Cover(double distance, double soft) {
    // The ramp is centred on the edge: distance 0 gives 0.5, and full cover starts soft / 2
    // inside.
    return Saturate(0.5 - distance / soft);
}

double CycleDistance(double t) {
    const double f = Fract(t);
    return f < 0.5 ? f : 1.0 - f;
}

} // namespace pictures
