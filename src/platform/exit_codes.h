// The exit codes of the process, by name. Two families share the numbers:
// the program's own endings (a failed consistency check, Ctrl+Break) and the
// DOS error numbers of a failed file or device operation, which the exit
// handler tells apart by ProgramStop::ioError. The closing texts of both are
// in frame/exit_messages.cpp.
#pragma once

namespace misthos {

// ---- The program's own endings -------------------------------------------------

inline constexpr int kExitNormal = 0;              // " Τέλος", or a batch command done
inline constexpr int kExitTotalsDisagree = 1;      // the expenditure lines do not add up to the gross
inline constexpr int kExitUsage = 2;               // a malformed command line (the usage on stderr)
inline constexpr int kExitPrinterNotReady = 2;     // misthos run: the port is not ready, no file touched
inline constexpr int kExitDeductionsDisagree = 3;  // deductions plus net differ from the gross
inline constexpr int kExitNegativeAmount = 5;
inline constexpr int kExitUnknownBranch = 7;       // a branch the salary scales do not know
// The terminal cannot carry the full-screen program (not a terminal curses
// can drive, no UTF-8 locale). 9 is neither one of the other endings nor a
// DOS error number the program raises, so a script can tell this ending from
// "totals disagree" (1) and from a missing file (2).
inline constexpr int kExitUnusableTerminal = 9;
inline constexpr int kExitUnknownGrade = 10;
// misthos run made nothing, wrote nothing, and says why on stderr: the annual
// increase before any month of the year was paid (11), every deposit-list
// name of the service taken (8). Like 9, numbers of no other ending.
inline constexpr int kExitNoMonthPaidYet = 11;
inline constexpr int kExitNoDepositListName = 8;
inline constexpr int kExitCtrlBreak = 255;         // Ctrl+C, the end of a key script

// ---- DOS error numbers (ProgramStop::ioError) -----------------------------------

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;            // also a data file that is not a regular file
inline constexpr int kInvalidHandle = 6;
inline constexpr int kInvalidFileAccess = 12;      // also a malformed misthos.toml
// The journal a stopped operation left in the data folder names a file
// outside the folder (absolute, with "..", or through a symbolic link): it is
// kept and nothing is written.
inline constexpr int kJournalOutsideFolder = 13;
// That journal cannot be read (its permissions, an I/O error): it is kept
// and nothing is written.
inline constexpr int kJournalUnreadable = 14;
inline constexpr int kWrongDrive = 15;
inline constexpr int kCannotRemoveDirectory = 16;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kLockViolation = 33;          // another misthos holds the data folder
inline constexpr int kReadBeyondEnd = 100;         // a damaged data file
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kFileNotOpenForInput = 104;
inline constexpr int kFileNotOpenForOutput = 105;
inline constexpr int kWriteProtected = 150;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kSeekError = 156;
inline constexpr int kPrinterOutOfPaper = 159;
inline constexpr int kDeviceWriteFault = 160;
inline constexpr int kDeviceReadFault = 161;
inline constexpr int kHardwareFailure = 162;       // also any other system error

// ---- Run-time errors (ProgramStop::ioError) --------------------------------------

inline constexpr int kRangeCheck = 201;
inline constexpr int kHeapOverflow = 203;
inline constexpr int kFloatingPointOverflow = 205;  // an amount too large to store

}  // namespace misthos
