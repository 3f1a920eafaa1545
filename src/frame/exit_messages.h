// The closing messages of the exit handler: the program's own exit codes and
// the texts of the run-time and input/output error numbers.
#pragma once
#include <string>

#include "platform/exit_codes.h"

namespace misthos {

// The text shown for an ending (CP737): for an I/O or run-time error the
// text of its number ("Αγνωστο λάθος" for a number without one); otherwise
// code 0 "Ευχαριστούμε για τη συνεργασία", the program's own codes 1, 3, 5,
// 7, 10 their texts, any other code (255 Ctrl+Break included) "Λάθος".
std::string exitMessage(int code, bool ioError);

// Every ending but the normal one (code 0 without an error) rings the bell.
inline bool endingRingsBell(int code, bool ioError) { return ioError || code != kExitNormal; }

}  // namespace misthos
