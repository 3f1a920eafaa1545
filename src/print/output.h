// The one text output of every printout: the screen, the printer or a print
// file (Destination). Text is CP737 bytes; lines end with CR
// LF; the printer model's control strings go between the texts. A print file
// holds exactly the bytes the printer would receive.
//
// Typical use (a statement or list):
//     TextOutput out = openRunOutput(session, printFileName(base, "mis"));
//     if (escapePressed) return;          // the printer wait ended with Esc
//     out.control(PrinterSlot::condensedPitch);
//     out.writeLine(title);
//     ...
//     endPage(out);
//     out.close();
// On the screen the control strings are left out (the text goes through the
// current window with cursor output and scrolling).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "print/printer.h"

namespace misthos {

// The screen side of the output: cursor output in the current window (CR,
// LF, scrolling). The screen toolkit's adapter implements it.
class ScreenTextSink {
public:
    virtual ~ScreenTextSink() = default;
    virtual void writeScreenText(std::string_view cp737) = 0;
};

enum class Destination { Screen = 0, Printer = 1, File = 2 };

// A printer port set to receive PDF keeps the printout aside and sends its
// PDF when the output closes.
class PrintoutSpool;
struct PrintoutSpoolDeleter {
    void operator()(PrintoutSpool* spool) const;
};
// "Οθόνη", "Εκτυπωτής", "Αρχείο" (CP737).
std::string destinationName(Destination destination);
// The destination line of an options dialog offers two destinations: Enter
// on `first` gives `second`, on anything else `first`.
inline Destination toggledDestination(Destination current, Destination first, Destination second) {
    return current == first ? second : first;
}

class TextOutput {
public:
    TextOutput() = default;  // closed: writes are dropped
    TextOutput(TextOutput&&) noexcept = default;
    TextOutput& operator=(TextOutput&&) noexcept = default;
    ~TextOutput();

    // The screen through `sink` (which must outlive the output).
    static TextOutput toScreen(ScreenTextSink& sink, const PrinterControl& control);
    // A printer port or a print file already opened.
    static TextOutput toStream(Destination destination, OutputStream stream, const PrinterControl& control);

    // The text as it stands (CP737).
    void write(std::string_view text);
    // The text and CR LF.
    void writeLine(std::string_view text = {});
    // The model's control string (left out on the screen).
    void control(PrinterSlot slot);
    // Raw bytes to the printer or file (left out on the screen): page length
    // commands and the like.
    void writeControlBytes(std::string_view bytes);

    Destination destination() const { return destination_; }
    bool isScreen() const { return destination_ == Destination::Screen; }
    bool isOpen() const { return open_; }
    const PrinterControl& printerControl() const { return control_; }
    // Closes the printer or file (flushing; a write error ends the run).
    void close();

private:
    friend TextOutput openPrinter(int, const PrinterControl&, PrinterWaitUi&, bool&);
    Destination destination_ = Destination::Screen;
    bool open_ = false;
    ScreenTextSink* screen_ = nullptr;
    OutputStream stream_;
    PrinterControl control_;
    std::unique_ptr<PrintoutSpool, PrintoutSpoolDeleter> pdfSpool_;  // a port that takes PDF
    std::string lineText_;  // writeLine's text with its line end
};

// openScreenOutput: the screen destination.
TextOutput openScreenOutput(ScreenTextSink& sink, const PrinterControl& control);
// openPrinter: waitForPrinter, the port opened for writing, sendPrinterInit.
// A port set to "pdf" ([printers] lptNFormat) receives, at close(), the PDF
// of the printout instead of its bytes (nothing when it printed nothing).
// When the wait ended with Esc and the port is still not ready, the output
// comes back closed (writes are dropped) and the caller stops on
// escapePressed.
TextOutput openPrinter(int port, const PrinterControl& control, PrinterWaitUi& ui, bool& escapePressed);
// A print file (a DOS name such as "PRINTS\" + base + ".mis"), created or
// replaced; a missing PRINTS directory ends the run (3).
TextOutput openPrintFile(std::string_view dosName, const PrinterControl& control);

}  // namespace misthos
