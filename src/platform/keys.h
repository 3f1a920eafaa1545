// The keyboard codes of the program, as the PC keyboard reports them: an
// ordinary key is its character code (CP737), an extended key (cursor and
// function keys) is 256 x its scan code. Every screen compares keys with
// these names.
#pragma once

namespace misthos::key {

// Characters.
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Esc = 27;
// Ctrl+C arrives as character 3; the terminal turns it into the Ctrl+Break
// ending (exit code 255), so screens never see it.
inline constexpr int CtrlBreak = 3;

// Scan code of an extended key -> its key code.
constexpr int extended(int scanCode) { return 256 * scanCode; }

inline constexpr int ShiftTab = extended(15);
inline constexpr int Home = extended(71);
inline constexpr int Up = extended(72);
inline constexpr int PgUp = extended(73);
inline constexpr int Left = extended(75);
inline constexpr int Right = extended(77);
inline constexpr int End = extended(79);
inline constexpr int Down = extended(80);
inline constexpr int PgDn = extended(81);
inline constexpr int Ins = extended(82);
inline constexpr int Del = extended(83);

// F1..F10 have the scan codes 59..68.
constexpr int function(int n) { return extended(58 + n); }
inline constexpr int F1 = function(1);
inline constexpr int F2 = function(2);
inline constexpr int F3 = function(3);
inline constexpr int F4 = function(4);
inline constexpr int F5 = function(5);
inline constexpr int F6 = function(6);
inline constexpr int F7 = function(7);
inline constexpr int F8 = function(8);
inline constexpr int F9 = function(9);
inline constexpr int F10 = function(10);

// True for the cursor and function keys.
constexpr bool isExtended(int code) { return code >= 256; }
// The scan code of an extended key (0 for a character).
constexpr int scanCode(int code) { return code >> 8; }

}  // namespace misthos::key
