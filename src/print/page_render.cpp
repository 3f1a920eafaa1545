#include "print/page_render.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/cp737.h"

namespace misthos {

namespace {

constexpr char ESC = 27;
// Enough bytes ahead for every control string of the models (27 at most)
// and the header of any escape sequence read here.
constexpr std::size_t kLookahead = 64;
constexpr std::size_t kChunk = 64 * 1024;
// A line holds at most this many characters (overprinted ones included);
// then it is printed and the paper moves on, as a printer's line buffer does.
constexpr int kMaxLineCharacters = 2000;
constexpr int kMaxPageLength = 22 * kVerticalUnitsPerInch;

// The viewer's order of the ten strings.
constexpr PrinterSlot kMatchOrder[] = {
    PrinterSlot::boldOn,      PrinterSlot::boldOff,      PrinterSlot::largeOn,        PrinterSlot::largeOff,
    PrinterSlot::underlineOn, PrinterSlot::underlineOff, PrinterSlot::condensedPitch, PrinterSlot::normalPitch,
    PrinterSlot::elitePitch,  PrinterSlot::picaPitch};

// Characters per inch: normal, elite, condensed.
struct ModelPitches {
    double normal, elite, condensed;
};
constexpr ModelPitches kPitches[kPrinterModelCount] = {
    {10.0, 12.0, 16.67},        // 0 HP Laser
    {10.0, 12.0, 120.0 / 7.0},  // 1 Windows (plain text: only normal is reached by its strings)
    {10.0, 12.0, 120.0 / 7.0},  // 2 Brother
    {12.0, 18.75, 18.75},       // 3 HP Laser 2
    {10.0, 12.0, 120.0 / 7.0},  // 4 Epson
    {10.0, 12.0, 120.0 / 7.0},  // 5 IBM
};

bool isPclModel(int model) { return model == 0 || model == 2 || model == 3; }

// ESC/P commands followed by one parameter byte that only need skipping.
constexpr std::string_view kEscpOneParameter = "/NQRSUaklpqrstwxIij%";

int clampSpacing(long long units) { return static_cast<int>(std::clamp<long long>(units, 0, kMaxPageLength)); }

}  // namespace

std::optional<PrinterSlot> controlSlotAt(const PrinterControl& control, std::string_view bytes, std::size_t pos) {
    if (pos >= bytes.size()) return std::nullopt;
    for (PrinterSlot slot : kMatchOrder) {
        const std::string& s = control[slot];
        if (!s.empty() && bytes.compare(pos, s.size(), s) == 0) return slot;
    }
    return std::nullopt;
}

double charactersPerInch(int model, Pitch pitch) {
    const ModelPitches& p = kPitches[model >= 0 && model < kPrinterModelCount ? model : 4];
    switch (pitch) {
        case Pitch::elite: return p.elite;
        case Pitch::condensed: return p.condensed;
        default: return p.normal;
    }
}

std::size_t StringByteSource::read(char* out, std::size_t max) {
    std::size_t n = std::min(max, bytes_.size() - pos_);
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

PageRenderer::PageRenderer(const PrinterControl& control, ByteSource& source)
    : control_(control), pcl_(isPclModel(control.model)), source_(source) {
    for (const std::string& s : control_.strings)
        if (!s.empty()) startsControl_[static_cast<unsigned char>(s[0])] = true;
}

bool PageRenderer::nextPage(PrintedPage& page) {
    while (!pageReady_ && !ended_) {
        if (!step()) {
            ended_ = true;
            finishLine();
            if (!page_.lines.empty()) finishPage();
        }
    }
    if (!pageReady_) return false;
    page = std::move(ready_);
    ready_ = PrintedPage{};
    pageReady_ = false;
    return true;
}

std::size_t PageRenderer::available(std::size_t wanted) {
    if (buffer_.size() - pos_ < wanted && !sourceEnded_) {
        buffer_.erase(0, pos_);
        pos_ = 0;
        while (buffer_.size() < wanted && !sourceEnded_) {
            std::size_t had = buffer_.size();
            buffer_.resize(had + kChunk);
            std::size_t got = source_.read(buffer_.data() + had, kChunk);
            buffer_.resize(had + got);
            if (got == 0) sourceEnded_ = true;
        }
    }
    return buffer_.size() - pos_;
}

unsigned char PageRenderer::byteAt(std::size_t offset) const {
    return pos_ + offset < buffer_.size() ? static_cast<unsigned char>(buffer_[pos_ + offset]) : 0;
}

void PageRenderer::skip(std::size_t count) {
    std::size_t here = std::min(count, buffer_.size() - pos_);
    pos_ += here;
    pendingSkip_ = count - here;
}

// One character, control string or escape sequence; false at the end.
bool PageRenderer::step() {
    if (pendingSkip_ > 0) {  // the data of a graphics or transfer command
        std::size_t have = available(1);
        if (have == 0) return false;
        std::size_t n = std::min(have, pendingSkip_);
        pos_ += n;
        pendingSkip_ -= n;
        return true;
    }
    if (available(kLookahead) == 0) return false;
    const unsigned char c = byteAt(0);
    if (startsControl_[c] && applyControlString()) return true;
    if (c == ESC) {
        escapeSequence();
        return true;
    }
    ++pos_;
    switch (c) {
        case '\n':
        case '\v': lineFeed(); break;
        case '\f': formFeed(); break;
        case '\r': x_ = 0; break;
        case '\b': x_ = std::max(0.0, x_ - charWidth()); break;
        case '\t': {
            const double w = charWidth();
            const long column = std::lround(x_ / w);
            for (long k = column; k < (column / 8 + 1) * 8; ++k) printCharacter(U' ');
            break;
        }
        case 14:  // SO, DC4, SI, DC2 of the dot-matrix printers (PCL: font shifts)
            if (!pcl_) wideLine_ = true;
            break;
        case 20:
            if (!pcl_) wideLine_ = false;
            break;
        case 15:
            if (!pcl_) pitch_ = Pitch::condensed;
            break;
        case 18:
            if (!pcl_) pitch_ = Pitch::normal;
            break;
        default:
            if (c >= 32 && c != 127) printCharacter(cp737ToUnicode(c));
            break;  // other control bytes move nothing and print nothing
    }
    return true;
}

// The model's string at the position, with the effect of every slot that
// holds the same bytes (HP Laser 2's normal pitch also ends large print).
bool PageRenderer::applyControlString() {
    std::optional<PrinterSlot> slot = controlSlotAt(control_, std::string_view(buffer_), pos_);
    if (!slot) return false;
    const std::string& matched = control_[*slot];
    bool pitchSet = false;
    for (PrinterSlot s : kMatchOrder)
        if (control_[s] == matched) applySlot(s, pitchSet);
    pos_ += matched.size();
    return true;
}

void PageRenderer::applySlot(PrinterSlot slot, bool& pitchSet) {
    auto setPitch = [&](Pitch p) {
        if (!pitchSet) pitch_ = p;
        pitchSet = true;
    };
    switch (slot) {
        case PrinterSlot::boldOn: bold_ = true; break;
        case PrinterSlot::boldOff: bold_ = false; break;
        case PrinterSlot::largeOn:
            // Without a string to end it (SO), large print lasts to the line's end.
            if (control_.largeOff().empty()) wideLine_ = true;
            else wide_ = true;
            break;
        case PrinterSlot::largeOff: wide_ = wideLine_ = false; break;
        case PrinterSlot::underlineOn: underline_ = true; break;
        case PrinterSlot::underlineOff: underline_ = false; break;
        case PrinterSlot::condensedPitch: setPitch(Pitch::condensed); break;
        case PrinterSlot::normalPitch:
        case PrinterSlot::picaPitch: setPitch(Pitch::normal); break;
        case PrinterSlot::elitePitch: setPitch(Pitch::elite); break;
    }
}

// ESC "C" n sets the page length for every model (the receipts' 22 lines);
// the rest is read in the model's command language.
void PageRenderer::escapeSequence() {
    if (available(2) < 2) {
        skip(1);
        return;
    }
    if (byteAt(1) == 'C') {
        const unsigned char n = byteAt(2);
        if (n == 0 && !pcl_) {  // ESC "C" 0 m: m inches
            if (byteAt(3) > 0) pageLength_ = std::min(kMaxPageLength, byteAt(3) * kVerticalUnitsPerInch);
            skip(4);
        } else {
            setPageLengthLines(n);
            skip(3);
        }
        return;
    }
    if (pcl_) pclSequence();
    else escpSequence();
}

void PageRenderer::escpSequence() {
    const unsigned char command = byteAt(1);
    const unsigned char n = byteAt(2);
    const std::size_t n16 = byteAt(2) + 256u * byteAt(3);
    switch (command) {
        case '@': resetPrinter(); break;
        case '0': spacing_ = kVerticalUnitsPerInch / 8; break;
        case '1': spacing_ = kVerticalUnitsPerInch * 7 / 72; break;
        case '2': spacing_ = kSixLinesPerInch; break;
        case '3': spacing_ = clampSpacing(n * 10LL); return skip(3);    // n/216 inch
        case 'A': spacing_ = clampSpacing(n * 30LL); return skip(3);    // n/72 inch
        case '+': spacing_ = clampSpacing(n * 6LL); return skip(3);     // n/360 inch
        case 'E':
        case 'G': bold_ = true; break;
        case 'F':
        case 'H': bold_ = false; break;
        case '-': underline_ = (n & 1) != 0; return skip(3);
        case 'W': wide_ = (n & 1) != 0; return skip(3);
        case '!':  // master select
            pitch_ = (n & 4) ? Pitch::condensed : (n & 1) ? Pitch::elite : Pitch::normal;
            bold_ = (n & 0x18) != 0;
            wide_ = (n & 0x20) != 0;
            underline_ = (n & 0x80) != 0;
            return skip(3);
        case 'M': pitch_ = Pitch::elite; break;
        case 'P': pitch_ = Pitch::normal; break;
        case 'g': pitch_ = Pitch::condensed; break;
        case 15: pitch_ = Pitch::condensed; break;
        case 14: wideLine_ = true; break;
        case 'J': moveDown(n * 10); return skip(3);  // n/216 inch, no carriage return
        case '$': x_ = std::min(kCarriageInches, static_cast<double>(n16) / 60.0); return skip(4);
        case '\\': {
            const auto relative = static_cast<std::int16_t>(static_cast<std::uint16_t>(n16));
            x_ = std::clamp(x_ + relative / 120.0, 0.0, kCarriageInches);
            return skip(4);
        }
        case 'e':
        case 'f': return skip(4);
        case 'K':
        case 'L':
        case 'Y':
        case 'Z': return skip(4 + n16);  // bit images: the columns follow
        case '*':
        case '^': {
            const std::size_t columns = byteAt(3) + 256u * byteAt(4);
            const std::size_t perColumn = command == '^' ? 2 : n >= 70 ? 6 : n >= 32 ? 3 : 1;
            return skip(5 + columns * perColumn);
        }
        case 'B':
        case 'D': {  // tab stops up to a NUL
            std::size_t k = 2;
            while (k < 2 + 33 && pos_ + k < buffer_.size() && byteAt(k) != 0) ++k;
            return skip(k + 1);
        }
        default:
            if (command < 32) return skip(1);  // a lone ESC: the control after it counts
            if (kEscpOneParameter.find(static_cast<char>(command)) != std::string_view::npos) return skip(3);
            break;
    }
    skip(2);
}

// PCL: ESC, a parameterised character (! to /), an optional group character
// (` to ~), then value fields each ended by a parameter character, lower
// case to go on, upper case to end; "W" is followed by that many data bytes.
// ESC and one character from 0 to ~ is a two-character command.
void PageRenderer::pclSequence() {
    const unsigned char first = byteAt(1);
    if (first == 'E') {
        resetPrinter();
        return skip(2);
    }
    if (first < 0x21 || first > 0x7E) return skip(1);
    if (first > 0x2F) return skip(2);
    std::size_t k = 2;
    char group = 0;
    if (byteAt(k) >= 0x60 && byteAt(k) <= 0x7E) group = static_cast<char>(byteAt(k++));
    std::size_t data = 0;
    const std::size_t limit = std::min(buffer_.size() - pos_, kLookahead);
    while (k < limit) {
        std::size_t start = k;
        while (k < limit && (std::isdigit(byteAt(k)) || byteAt(k) == '+' || byteAt(k) == '-' || byteAt(k) == '.')) ++k;
        if (k >= limit) break;
        const unsigned char parameter = byteAt(k);
        const bool goesOn = parameter >= 0x60 && parameter <= 0x7E;
        if (!goesOn && !(parameter >= 0x40 && parameter <= 0x5E)) break;  // malformed: ends here
        const double value = std::atof(std::string(buffer_, pos_ + start, k - start).c_str());
        const char upper = static_cast<char>(goesOn ? parameter - 0x20 : parameter);
        ++k;
        if (upper == 'W') {
            data = value > 0 ? static_cast<std::size_t>(value) : 0;
            break;
        }
        pclParameter(static_cast<char>(first), group, value, upper);
        if (!goesOn) break;
    }
    skip(k + data);
}

void PageRenderer::pclParameter(char parameterised, char group, double value, char command) {
    const std::string key{parameterised, group, command};
    if (key == "&dD") underline_ = true;
    else if (key == "&d@") underline_ = false;
    else if (key == "(sB") bold_ = value > 0;
    else if (key == "(sH" && value > 0) {
        wide_ = value < 8;
        pitch_ = value >= 14 ? Pitch::condensed : value >= 11 ? Pitch::elite : Pitch::normal;
    } else if (key == "&kS") {
        pitch_ = value == 2 ? Pitch::condensed : value == 4 ? Pitch::elite : Pitch::normal;
    } else if (key == "&lD" && value > 0) {
        spacing_ = clampSpacing(std::llround(kVerticalUnitsPerInch / value));
    } else if (key == "&lC" && value >= 0) {
        spacing_ = clampSpacing(std::llround(value * kVerticalUnitsPerInch / 48));
    } else if (key == "&lP") {
        setPageLengthLines(static_cast<int>(std::clamp(value, 0.0, 255.0)));
    } else if (key == "&aC" && value >= 0) {
        x_ = std::min(kCarriageInches, value * charWidth());
    } else if (key == "&aH" && value >= 0) {
        x_ = std::min(kCarriageInches, value / 720.0);
    }
}

void PageRenderer::setPageLengthLines(int lines) {
    const long long length = static_cast<long long>(lines) * spacing_;
    if (length > 0) pageLength_ = static_cast<int>(std::min<long long>(length, kMaxPageLength));
}

void PageRenderer::resetPrinter() {
    pitch_ = Pitch::normal;
    wide_ = wideLine_ = bold_ = underline_ = false;
    spacing_ = kSixLinesPerInch;
    pageLength_ = kDefaultPageLength;
}

double PageRenderer::charWidth() const {
    const double w = 1.0 / charactersPerInch(control_.model, pitch_);
    return wide_ || wideLine_ ? 2 * w : w;
}

RunStyle PageRenderer::style() const { return RunStyle{pitch_, wide_ || wideLine_, bold_, underline_}; }

void PageRenderer::printCharacter(char32_t ch) {
    double w = charWidth();
    if (x_ + w > kCarriageInches + 1e-9 || lineCharacters_ >= kMaxLineCharacters) {
        lineFeed();  // the end of the carriage: the printer goes on at the next line
        w = charWidth();
    }
    touched_ = true;
    ++lineCharacters_;
    const RunStyle s = style();
    if (!line_.runs.empty()) {
        TextRun& last = line_.runs.back();
        if (last.style == s && std::abs(last.endX() - x_) < 1e-9) {
            last.text.push_back(ch);
            x_ += w;
            return;
        }
    }
    line_.runs.push_back(TextRun{x_, w, s, std::u32string(1, ch)});
    x_ += w;
}

void PageRenderer::lineFeed() {
    finishLine();
    top_ += spacing_;
    ++lineFeeds_;
    x_ = 0;
    wideLine_ = false;
    touched_ = true;
    if (top_ + spacing_ > pageLength_ || lineFeeds_ >= kMaxLineFeedsPerPage) {
        finishPage();
        overflowStart_ = true;
    }
}

void PageRenderer::moveDown(int units) {
    finishLine();
    top_ += units;
    ++lineFeeds_;
    touched_ = true;
    if (top_ >= pageLength_ || lineFeeds_ >= kMaxLineFeedsPerPage) {
        finishPage();
        overflowStart_ = true;
    }
}

// A form feed right after the page ended by running out of lines ends
// nothing more: the paper already stands at the top of a new page.
void PageRenderer::formFeed() {
    finishLine();
    if (!(overflowStart_ && !touched_)) finishPage();
    overflowStart_ = false;
    x_ = 0;
    wideLine_ = false;
}

void PageRenderer::finishLine() {
    lineCharacters_ = 0;
    if (line_.runs.empty()) return;
    line_.top = top_;
    line_.spacing = spacing_;
    page_.lines.push_back(std::move(line_));
    line_ = PrintedLine{};
}

void PageRenderer::finishPage() {
    finishLine();
    ready_ = std::move(page_);
    page_ = PrintedPage{};
    pageReady_ = true;
    top_ = 0;
    lineFeeds_ = 0;
    touched_ = false;
    overflowStart_ = false;
}

}  // namespace misthos
