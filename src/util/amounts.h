// Rounding of amounts and the numeric text forms of screens, statements and files.
#pragma once

namespace misthos {

// Half away from zero, so that a value that is an exact half in decimal
// rounds up although its binary value lies just below it (5.005 -> 5.01).
double roundCents(double x);
double roundUnits(double x);

}  // namespace misthos
