/*
 * Evaluates elementary functions by folding the argument into a small range, summing a fixed
 * number of series terms there and undoing the fold. Cos goes through Sin, and Pow through Log and
 * Exp, so a change to one shows in the other. The hashes depend on their arguments alone; Random
 * keeps a counter and hashes it for each draw.
 */
#include "content/maths/Maths.h"

#include <cmath>

namespace orv::maths {

double Sqrt(double x) {
    return x <= 0.0 ? 0.0 : std::sqrt(x);
}

double Floor(double x) {
    return std::floor(x);
}

namespace {

// Taylor series of sin on -pi/4..pi/4 or so; 11 terms leave an error far below a byte's step.
double SinSeries(double x) {
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n < 11; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

// atan on -0.27..0.27, where the series converges fast.
double AtanSeries(double x) {
    const double x2 = x * x;
    double power = x;
    double sum = x;
    for (int n = 1; n < 16; ++n) {
        power *= -x2;
        sum += power / (2.0 * n + 1.0);
    }
    return sum;
}

double Atan(double x) {
    if (x < 0.0) return -Atan(-x);
    if (x > 1.0) return Pi / 2.0 - Atan(1.0 / x);
    constexpr double Sqrt3 = 1.73205080756887729353;
    constexpr double Tan15 = 0.26794919243112270647;
    // Subtracts 30 degrees by the tangent difference formula; x = 1 becomes 0.732 / 2.732 = 0.268,
    // just inside the series' range.
    if (x > Tan15) return Pi / 6.0 + AtanSeries((x * Sqrt3 - 1.0) / (x + Sqrt3));
    return AtanSeries(x);
}

} // namespace

double Sin(double x) {
    double r = x - TwoPi * Floor(x / TwoPi + 0.5); // -pi..pi
    // Mirroring about pi/2 keeps the sine and leaves SinSeries at most pi/2 to handle.
    if (r > Pi / 2.0) r = Pi - r;
    if (r < -Pi / 2.0) r = -Pi - r;
    return SinSeries(r);
}

double Cos(double x) {
    return Sin(x + Pi / 2.0);
}

double Exp(double x) {
    if (x < -700.0) return 0.0;
    constexpr double Ln2 = 0.69314718055994530942;
    // The nearest whole k keeps r within half of Ln2: x = 1 gives k = 1, r = 0.307, and ldexp
    // doubles the sum.
    const double k = Floor(x / Ln2 + 0.5);
    const double r = x - k * Ln2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 18; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double Log(double x) {
    int exponent = 0;
    const double m = std::frexp(x, &exponent); // x = m * 2^exponent, m in 0.5..1
    // log m = 2 atanh(z) with z = (m - 1) / (m + 1), |z| <= 1/3.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double power = z;
    double sum = 0.0;
    for (int n = 0; n < 24; ++n) {
        sum += power / (2.0 * n + 1.0);
        power *= z2;
    }
    constexpr double Ln2 = 0.69314718055994530942;
    return 2.0 * sum + exponent * Ln2;
}

double Pow(double base, double power) {
    // A base of zero or less gives 0, even for power 0, and never reaches Log.
    return base <= 0.0 ? 0.0 : Exp(power * Log(base));
}

double Atan2(double y, double x) {
    if (x > 0.0) return Atan(y / x);
    if (x < 0.0) return y >= 0.0 ? Atan(y / x) + Pi : Atan(y / x) - Pi;
    if (y > 0.0) return Pi / 2.0;
    if (y < 0.0) return -Pi / 2.0;
    return 0.0;
}

double Smoothstep(double edge0, double edge1, double x) {
    const double t = Saturate((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

double WrapDelta(double a, double b, double period) {
    double d = b - a;
    // Subtracts the nearest whole number of periods: 0.9 to 0.1 with period 1 turns -0.8 into 0.2.
    // Exactly half a period comes out negative.
    d -= period * Floor(d / period + 0.5);
    return d;
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    // Nesting makes the order of x and y matter; the offset keeps seed 0 from hashing to 0.
    return Hash(x ^ Hash(y ^ Hash(seed + 0x9e3779b9U)));
}

double HashUnit(uint32_t x, uint32_t y, uint32_t seed) {
    // The top 24 bits over 2^24, so 1 is never reached.
    return (Hash(x, y, seed) >> 8) * (1.0 / 16777216.0);
}

double Random::Unit() {
    state_ += 0x9e3779b9U;
    return (Hash(state_) >> 8) * (1.0 / 16777216.0);
}

} // namespace orv::maths
