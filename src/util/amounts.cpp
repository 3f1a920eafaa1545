#include "util/amounts.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace misthos {

namespace {
// Rounds y (already scaled) half away from zero. Products such as 1001 x 0.005
// come out a hair below the decimal half in binary; a tolerance of a few units
// in the last place of y puts them back on the half.
double roundHalfAway(double y) {
    double magnitude = std::fabs(y);
    double tolerance = magnitude * 1e-12 + 1e-9;
    double up = magnitude + 0.5 + tolerance;
    // up is positive: below 2^52 its floor is its whole part, from there on it
    // is whole already (or not finite).
    double rounded = up < 0x1p52 ? static_cast<double>(static_cast<long long>(up)) : up;
    return y < 0 ? -rounded : rounded;
}

// `text` right-aligned in `width` at the end of `out` (a longer text whole).
void appendPadded(std::string& out, std::string_view text, int width) {
    if (width > 0 && text.size() < std::size_t(width)) out.append(std::size_t(width) - text.size(), ' ');
    out.append(text);
}

// Scaled amounts below this are held exactly in a 64-bit integer and in a double.
constexpr double kExactLimit = 1e15;
}  // namespace

double roundCents(double x) { return roundHalfAway(x * 100.0) / 100.0; }

double roundUnits(double x) { return roundHalfAway(x); }

bool sameCents(double a, double b) { return std::llround(roundCents(a) * 100) == std::llround(roundCents(b) * 100); }

bool isNegativeAmount(double x) { return x < -0.005; }

void appendIntText(std::string& out, std::int16_t n, int width) {
    char digits[8];
    char* const end = digits + sizeof digits;
    char* p = end;
    const int value = n;
    unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    appendPadded(out, std::string_view(p, std::size_t(end - p)), width);
}

std::string intText(std::int16_t n, int width) {
    std::string text;
    appendIntText(text, n, width);
    return text;
}

std::string longText(std::int32_t n, int width) {
    std::string text;
    appendPadded(text, std::to_string(n), width);
    return text;
}

std::string fixedDigits(std::uint32_t n, int count) {
    if (count <= 0) return {};
    std::string out(std::size_t(count), '0');
    for (int i = count - 1; i >= 0 && n != 0; --i) {
        out[std::size_t(i)] = char('0' + n % 10);
        n /= 10;
    }
    return out;
}

std::string fixedDigitsLong(std::uint32_t n, int count) { return fixedDigits(n, count); }

std::int32_t smallerLong(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

namespace {
// The two digits of n (0..99) before p; returns their start.
char* putTwoDigits(char* p, unsigned long long n) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    p -= 2;
    std::memcpy(p, kPairs + 2 * n, 2);
    return p;
}

// The text of amountText before its padding, built in `buffer`.
std::string_view unpaddedAmountText(double x, int decimals, char (&buffer)[400]) {
    if (decimals < 0) decimals = 0;
    // Powers of ten up to the 15 decimals an exact amount can have.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals <= 15) {
        const double scaled = roundHalfAway(x * kPowersOfTen[decimals]);
        if (std::isfinite(scaled) && std::fabs(scaled) < kExactLimit) {
            // The digits from the right, two at a time where they can: the
            // decimals, the point, the units, the sign.
            char* const end = buffer + sizeof buffer;
            char* p = end;
            auto units = static_cast<unsigned long long>(std::fabs(scaled));
            int decimal = 0;
            for (; decimal + 2 <= decimals; decimal += 2, units /= 100) p = putTwoDigits(p, units % 100);
            if (decimal < decimals) {
                *--p = char('0' + units % 10);
                units /= 10;
            }
            if (decimals > 0) *--p = '.';
            for (; units >= 100; units /= 100) p = putTwoDigits(p, units % 100);
            if (units >= 10) p = putTwoDigits(p, units);
            else *--p = char('0' + units);
            if (scaled < 0) *--p = '-';
            return {p, std::size_t(end - p)};
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    return buffer;
}
}  // namespace

void appendAmountText(std::string& out, double x, int width, int decimals) {
    char buffer[400];
    appendPadded(out, unpaddedAmountText(x, decimals, buffer), width);
}

void appendAmountTextOrBlank(std::string& out, double x, int width, int decimals) {
    if (x <= 0) {
        if (width > 0) out.append(std::size_t(width), ' ');
        return;
    }
    appendAmountText(out, x, width, decimals);
}

std::string amountText(double x, int width, int decimals) {
    std::string text;
    appendAmountText(text, x, width, decimals);
    return text;
}

std::string amountTextOrBlank(double x, int width, int decimals) {
    std::string text;
    appendAmountTextOrBlank(text, x, width, decimals);
    return text;
}

std::string amountWithComma(double x, int width, int decimals) {
    std::string text = amountText(x, width, decimals);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

std::string amountDigits(double x, int width, int decimals) {
    std::string text = amountText(x, width, decimals);
    for (char& c : text)
        if (c == ' ') c = '0';
    // Without decimals there is no point to remove and no digit to make up for it.
    std::size_t point = text.find('.');
    if (point == std::string::npos) return text;
    text.erase(point, 1);
    return '0' + text;
}

std::string amountGroupedThousands(double x) {
    std::string digits = amountText(std::fabs(x), 0, 0);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    if (roundUnits(x) < 0) out.insert(0, 1, '-');
    return out;
}

std::string exponentText(double x, int digits) {
    if (digits < 0) digits = 0;
    std::string sign = x < 0 ? "-" : " ";
    double magnitude = std::fabs(x);
    int exponent = 0;
    unsigned long long mantissa = 0;  // the digits 1 + `digits` of the mantissa
    if (magnitude != 0 && std::isfinite(magnitude) && digits <= 15) {
        // Scale by an exact power of ten, then round the last digit half away
        // from zero in decimal, as every amount is rounded.
        exponent = int(std::floor(std::log10(magnitude)));
        for (int attempt = 0; attempt < 2; ++attempt) {
            int shift = digits - exponent;
            double scaled = shift >= 0 ? magnitude * std::pow(10.0, shift) : magnitude / std::pow(10.0, -shift);
            double rounded = roundHalfAway(scaled);
            double low = std::pow(10.0, digits), high = low * 10;
            if (rounded >= high) ++exponent;       // 9.9996 -> 10.000: one place up
            else if (rounded < low) --exponent;    // log10 a hair too large
            else {
                mantissa = static_cast<unsigned long long>(rounded);
                break;
            }
        }
    }
    if (mantissa == 0 && magnitude != 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*E", digits, magnitude);
        return sign + buffer;
    }
    if (mantissa == 0) sign = " ";  // zero, also a negative zero
    std::string text = std::to_string(mantissa);
    if (mantissa == 0) text.assign(std::size_t(digits) + 1, '0');
    std::string out = sign + text.substr(0, 1) + "." + text.substr(1) + "E";
    out += exponent < 0 ? '-' : '+';
    int absExponent = exponent < 0 ? -exponent : exponent;
    out += absExponent < 10 ? "0" + std::to_string(absExponent) : std::to_string(absExponent);
    return out;
}

}  // namespace misthos
