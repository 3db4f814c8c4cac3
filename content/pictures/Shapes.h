// Signed distances to simple shapes (negative inside) and their antialiased coverage. Every
// drawing function composes its picture from these.
#pragma once

namespace pictures {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

double CircleDistance(Point p, Point centre, double radius);
// Distance to the segment from a to b (never negative: a stroke is this minus half its width).
double SegmentDistance(Point p, Point a, Point b);
// Rectangle centred on `centre` with half sizes hx, hy and corners rounded by `round`.
double RoundBoxDistance(Point p, Point centre, double hx, double hy, double round);
// Ellipse with half axes rx, ry turned by `angle`; an approximation that is exact on the axes.
double EllipseDistance(Point p, Point centre, double rx, double ry, double angle);

// 1 inside, 0 outside, a linear ramp `soft` wide across the edge.
double Cover(double distance, double soft);

// Distance from t to the nearest whole number, 0..0.5: for things repeated around a circle.
double CycleDistance(double t);

} // namespace pictures
