// The Greek letters of code page 737 in Windows-1253, for the withholding-tax
// file (the tax administration reads Windows-1253). The program's own table:
// every other byte stays as it is, except 0xF2 and 0xF3, which change places
// (the final sigma and sigma of Windows-1253 sit there).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace misthos {

// The Windows-1253 byte of one CP737 byte.
std::uint8_t windows1253Byte(std::uint8_t cp737);

// toWindows1253: every byte of a CP737 text converted.
std::string toWindows1253(std::string_view cp737Text);

}  // namespace misthos
