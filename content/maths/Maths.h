// Arithmetic the content generators share. The transcendental functions are built from +, -, *,
// / and sqrt alone, which IEEE 754 rounds exactly, so the pictures and the music have the same
// bytes on every machine and with every C library.
#pragma once

#include <cstdint>

namespace orv::maths {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double TwoPi = 2.0 * Pi;

double Sin(double x);
double Cos(double x);
double Exp(double x);
double Log(double x);                  // natural logarithm, x > 0
double Pow(double base, double power); // base >= 0
// Angle of (x, y) in -pi..pi, as the usual atan2(y, x).
double Atan2(double y, double x);
double Sqrt(double x);
double Floor(double x);

inline double Clamp(double x, double low, double high) {
    return x < low ? low : (x > high ? high : x);
}
inline double Saturate(double x) {
    return Clamp(x, 0.0, 1.0);
}
inline double Mix(double a, double b, double t) {
    return a + (b - a) * t;
}
inline double Fract(double x) {
    return x - Floor(x);
}
// 0 below edge0, 1 above edge1, a smooth S-curve between.
double Smoothstep(double edge0, double edge1, double x);
inline double Length(double x, double y) {
    return Sqrt(x * x + y * y);
}

// Shortest signed distance from a to b on a circle of the given period (for maps that wrap).
double WrapDelta(double a, double b, double period);

// A well-mixed 32-bit hash; the generators' only source of randomness.
uint32_t Hash(uint32_t x);
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed);
// Uniform in 0..1 from a hash.
double HashUnit(uint32_t x, uint32_t y, uint32_t seed);

// Small deterministic random stream for placing things (stars, craters, gears).
class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed) {}
    double Unit(); // 0..1
    double Range(double low, double high) { return low + (high - low) * Unit(); }

  private:
    uint32_t state_;
};

} // namespace orv::maths
