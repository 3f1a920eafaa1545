/*
 * Turns a printer model number into the byte strings that switch pitch, weight and underline, and
 * holds the small steps printouts share. buildPrinterControl fills one table per model; a
 * TextOutput carries that table, and sendPrinterInit picks slots from it by the model number
 * stored beside the strings. waitForPrinter polls printerStatus and reports giving up through
 * escapePressed. No state is kept here between calls.
 */
#include "print/printer.h"

#include "platform/cp737.h"
#include "platform/devices.h"
#include "print/output.h"

namespace misthos {

namespace {

constexpr char ESC = 27;
constexpr char SI = 15;
constexpr char DC2 = 18;
constexpr char SO = 14;

std::string esc(std::string_view text) { return std::string(1, ESC) + std::string(text); }
std::string byte(char c) { return std::string(1, c); }

// The control strings of each model, in the slot order of PrinterSlot.
using SlotStrings = std::array<std::string, kPrinterSlotCount>;

// The lists are positional: PrinterControl indexes them by the slot's number, so a string left out
// shifts the later ones and still compiles, with the last slot empty.
SlotStrings hpLaser() {
    return {esc("(s16.67h"), esc("(s10h"), esc("(s14v5h"), esc("(s12v10h"), esc("&dD"),
            esc("&d@"),      esc("(s3B"),  esc("(s0B"),    esc("(s12h"),    esc("(s10h")};
}

SlotStrings brother() {
    return {esc("(3X"), esc("(1X"),   esc("(2X") + esc("&k26H"), esc("(1X"), esc("&dD"),
            esc("&d@"), esc("(s3B@"), esc("(s0B@"),              esc("(1X"), esc("(1X")};
}

SlotStrings hpLaser2() {
    const std::string condensed = esc("(12G") + esc("(s0p18.75h9.5v0s0b6T");
    const std::string normal = esc("(12G") + esc("(s0p12.00h12.0v0s0b6T");
    const std::string large = esc("(12G") + esc("(s0p9.38h13.9v0s0b6T");
    return {condensed, normal, large, normal, esc("&dD"), esc("&d@"), esc("(s3B@"), esc("(s0B@"), condensed, normal};
}

SlotStrings dotMatrix(bool epson) {
    // The argument is a raw byte, not a digit. Underline off therefore ends in a real NUL, which
    // is lost if the string is ever passed on as a C string.
    const std::string underlineOn = esc("-") + byte(1);
    const std::string underlineOff = esc("-") + byte(0);
    // largeOff is empty because SO lasts only to the end of its line on these printers.
    return {byte(SI), byte(DC2), byte(SO), "", underlineOn, underlineOff, esc("E"), esc("F"),
            epson ? esc("M") : byte(SI), epson ? esc("P") : byte(DC2)};
}

}  // namespace

PrinterControl buildPrinterControl(int model) {
    PrinterControl control;
    control.model = model;
    switch (model) {
        case 0: control.strings = hpLaser(); break;
        case 2: control.strings = brother(); break;
        case 3: control.strings = hpLaser2(); break;
        case 4: control.strings = dotMatrix(true); break;
        case 5: control.strings = dotMatrix(false); break;
        // Unknown numbers land here too: model 9 keeps its number but has ten empty strings.
        default: break;  // 1 "Windows": plain text
    }
    return control;
}

std::string printerModelName(int model) {
    static const char* const kNames[kPrinterModelCount] = {"HP Laser",   "Windows",    "Brother",
                                                           "HP Laser 2", "Epson Mode", "IBM Mode"};
    return model >= 0 && model < kPrinterModelCount ? kNames[model] : "";
}

int nextPrinterModel(int model) { return model >= kPrinterModelCount - 1 ? 0 : model + 1; }

std::string printerDeviceName(int port) { return "lpt" + std::to_string(port); }

int printerStatus(int port) { return printerPortReady(port) ? 16 : 8; }

std::string printerNotReadyText() {
    return "Ετοιμάστε τον εκτυπωτή και βάλτε το χαρτί στην αρχή πριν συνεχίσετε"_cp;
}

std::string printerWaitStatusText(int port) {
    return "LPT"_cp + std::to_string(port) + ": ο εκτυπωτής δεν είναι έτοιμος   Esc = ακύρωση, δεν γράφεται τίποτα"_cp;
}

// escapePressed is only ever set, so the caller clears it first; if it is already true, the loop
// is skipped.
void waitForPrinter(int port, PrinterWaitUi& ui, bool& escapePressed) {
    constexpr int kReady = 16;
    if (printerStatus(port) == kReady) return;
    // Built by count, since the literal "\0" would convert to an empty string.
    const std::string blinkSwitch(1, '\0');
    ui.showMessage(blinkSwitch + printerNotReadyText() + blinkSwitch);
    ui.showStatus(printerWaitStatusText(port));
    // The bell is paced so that waiting does not spin: one ring, then up to
    // half a second for a key.
    while (printerStatus(port) != kReady && !escapePressed) {
        ui.bell();
        // A key ends the pause early, so other keys just bring the next ring sooner.
        if (auto key = ui.pollKey(std::chrono::milliseconds(500))) {
            if (*key == 27) escapePressed = true;
        }
    }
}

void sendPrinterInit(TextOutput& out) {
    switch (out.printerControl().model) {
        case 0:
        case 3:
            out.control(PrinterSlot::largeOff);
            out.control(PrinterSlot::underlineOff);
            out.control(PrinterSlot::boldOff);
            break;
        case 2: out.control(PrinterSlot::largeOff); break;
        default: break;
    }
}

void endPage(TextOutput& out) { out.write(std::string(1, '\f')); }

// Written outside the slots, so it is sent even for model 1, whose strings are empty.
void setPageLength22(TextOutput& out) { out.writeControlBytes(esc("C") + byte(22)); }
void setPageLength66(TextOutput& out) { out.writeControlBytes(esc("C") + byte(66)); }

}  // namespace misthos
