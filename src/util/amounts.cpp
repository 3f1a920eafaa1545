#include "util/amounts.h"

#include <cmath>
#include <cstdio>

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

std::string padLeft(std::string text, int width) {
    if (width > 0 && int(text.size()) < width) text.insert(0, std::size_t(width - int(text.size())), ' ');
    return text;
}

// Scaled amounts below this are held exactly in a 64-bit integer and in a double.
constexpr double kExactLimit = 1e15;
}  // namespace

double roundCents(double x) { return roundHalfAway(x * 100.0) / 100.0; }

double roundUnits(double x) { return roundHalfAway(x); }

bool isNegativeAmount(double x) { return x < -0.005; }

std::string intText(std::int16_t n, int width) { return padLeft(std::to_string(n), width); }

std::string longText(std::int32_t n, int width) { return padLeft(std::to_string(n), width); }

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

std::string amountText(double x, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    // Powers of ten up to the 15 decimals an exact amount can have.
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals > 15) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
        return padLeft(buffer, width);
    }
    const double scaled = roundHalfAway(x * kPowersOfTen[decimals]);
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kExactLimit) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
        return padLeft(buffer, width);
    }
    // The digits from the right: the decimals, the point, the units, the sign.
    char digits[40];
    char* end = digits + sizeof digits;
    char* p = end;
    auto units = static_cast<unsigned long long>(std::fabs(scaled));
    for (int i = 0; i < decimals; ++i, units /= 10) *--p = char('0' + units % 10);
    if (decimals > 0) *--p = '.';
    do {
        *--p = char('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (scaled < 0) *--p = '-';
    const std::size_t length = static_cast<std::size_t>(end - p);
    const std::size_t padding = width > 0 && length < std::size_t(width) ? std::size_t(width) - length : 0;
    std::string text(padding, ' ');
    text.append(p, length);
    return text;
}

std::string amountTextOrBlank(double x, int width, int decimals) {
    if (x <= 0) return std::string(std::size_t(width > 0 ? width : 0), ' ');
    return amountText(x, width, decimals);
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
