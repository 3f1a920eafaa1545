// The printer models and their control strings, the printer port, the wait
// for a ready printer and the commands every printout shares (init, form
// feed, page length).
#pragma once
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <cstdint>

namespace misthos {

class TextOutput;

// The paper in the printer: wide (the keyword FARDY) or narrow; the
// statement and certificate layouts and a printout's PDF page follow it.
enum class PaperWidth : std::uint8_t { wide = 0, narrow = 1 };

inline constexpr int kPrinterModelCount = 6;

// The ten control strings of a model, in this order.
enum class PrinterSlot {
    condensedPitch, normalPitch, largeOn, largeOff, underlineOn,
    underlineOff, boldOn, boldOff, elitePitch, picaPitch,
};
inline constexpr int kPrinterSlotCount = 10;

struct PrinterControl {
    int model = 4;
    std::array<std::string, kPrinterSlotCount> strings;  // bytes as sent

    const std::string& operator[](PrinterSlot slot) const { return strings[static_cast<int>(slot)]; }
    const std::string& condensedPitch() const { return (*this)[PrinterSlot::condensedPitch]; }
    const std::string& normalPitch() const { return (*this)[PrinterSlot::normalPitch]; }
    const std::string& largeOn() const { return (*this)[PrinterSlot::largeOn]; }
    const std::string& largeOff() const { return (*this)[PrinterSlot::largeOff]; }
    const std::string& underlineOn() const { return (*this)[PrinterSlot::underlineOn]; }
    const std::string& underlineOff() const { return (*this)[PrinterSlot::underlineOff]; }
    const std::string& boldOn() const { return (*this)[PrinterSlot::boldOn]; }
    const std::string& boldOff() const { return (*this)[PrinterSlot::boldOff]; }
    const std::string& elitePitch() const { return (*this)[PrinterSlot::elitePitch]; }
    const std::string& picaPitch() const { return (*this)[PrinterSlot::picaPitch]; }
};

// buildPrinterControl: the strings of model 0..5 (1 "Windows": all empty).
PrinterControl buildPrinterControl(int model);
// The model's name as the parameters dialog shows it (CP737): 0 "HP Laser",
// 1 "Windows", 2 "Brother", 3 "HP Laser 2", 4 "Epson Mode", 5 "IBM Mode".
std::string printerModelName(int model);
// The model after this one in the parameters dialog (5 is followed by 0).
int nextPrinterModel(int model);

// "lpt1".."lpt4".
std::string printerDeviceName(int port);

// printerStatus: 16 when the port is ready (selected, no error, paper),
// otherwise 8 (I/O error): a configured port that cannot be opened now, or
// a port without a setting.
int printerStatus(int port);

// What the printer wait shows and reads (the screen toolkit gives it).
class PrinterWaitUi {
public:
    virtual ~PrinterWaitUi() = default;
    // Shows a message-line text (CP737 with the message line's colour and
    // blink switch codes).
    virtual void showMessage(const std::string& messageLineText) = 0;
    // Shows a status-line text (CP737); nothing where there is no screen.
    virtual void showStatus(const std::string&) {}
    virtual void bell() = 0;
    // A key typed within `wait`, else nullopt.
    virtual std::optional<int> pollKey(std::chrono::milliseconds wait) = 0;
};

// The message of the wait (CP737, without its blink switches).
std::string printerNotReadyText();
// What the wait's status line says beside it: the port and how to give up
// ("LPT1: δεν είναι έτοιμος   Esc = ακύρωση, δεν γράφεται τίποτα").
std::string printerWaitStatusText(int port);

// waitForPrinter: when the port is not ready, shows the blinking request
// (with the port and Esc on the status line) and rings the bell about twice
// a second until the port is ready or Esc is typed (then escapePressed :=
// true). Other keys are read and ignored.
void waitForPrinter(int port, PrinterWaitUi& ui, bool& escapePressed);

// sendPrinterInit: models 0 and 3 largeOff, underlineOff, boldOff; model 2
// largeOff; models 1, 4, 5 nothing.
void sendPrinterInit(TextOutput& out);
// endPage: a form feed, no line end.
void endPage(TextOutput& out);
// ESC "C" 22 and ESC "C" 66, whatever the model (the receipts' short pages).
void setPageLength22(TextOutput& out);
void setPageLength66(TextOutput& out);

}  // namespace misthos
