#include "util/amounts.h"

#include <cmath>

namespace misthos {

namespace {
// Rounds y (already scaled) half away from zero. Products such as 1001 x 0.005
// come out a hair below the decimal half in binary; a tolerance of a few units
// in the last place of y puts them back on the half.
double roundHalfAway(double y) {
    double magnitude = std::fabs(y);
    double tolerance = magnitude * 1e-12 + 1e-9;
    double rounded = std::floor(magnitude + 0.5 + tolerance);
    return y < 0 ? -rounded : rounded;
}
}  // namespace

double roundCents(double x) { return roundHalfAway(x * 100.0) / 100.0; }

double roundUnits(double x) { return roundHalfAway(x); }

}  // namespace misthos
