#include "print/output.h"

#include "platform/config.h"
#include "platform/cp737.h"
#include "print/pdf_writer.h"
#include "store/data_files.h"

namespace misthos {

std::string destinationName(Destination destination) {
    switch (destination) {
        case Destination::Screen: return "Οθόνη"_cp;
        case Destination::Printer: return "Εκτυπωτής"_cp;
        case Destination::File: return "Αρχείο"_cp;
    }
    return "";
}

void PrintoutSpoolDeleter::operator()(PrintoutSpool* spool) const { delete spool; }

TextOutput::~TextOutput() {
    // A printout that did not reach its close() was stopped: a print file
    // not yet in place is dropped and the earlier one stays.
    stream_.discard();
}

TextOutput TextOutput::toScreen(ScreenTextSink& sink, const PrinterControl& control) {
    TextOutput out;
    out.destination_ = Destination::Screen;
    out.open_ = true;
    out.screen_ = &sink;
    out.control_ = control;
    return out;
}

TextOutput TextOutput::toStream(Destination destination, OutputStream stream, const PrinterControl& control) {
    TextOutput out;
    out.destination_ = destination;
    out.open_ = true;
    out.stream_ = std::move(stream);
    out.control_ = control;
    return out;
}

void TextOutput::write(std::string_view text) {
    if (!open_ || text.empty()) return;
    if (destination_ == Destination::Screen) {
        screen_->writeScreenText(text);
    } else if (pdfSpool_) {
        pdfSpool_->write(text);
    } else {
        stream_.write(text);
    }
}

void TextOutput::writeLine(std::string_view text) {
    if (!open_) return;
    // The text and its line end go out in one write, joined in a buffer that
    // keeps its room from line to line.
    lineText_.assign(text);
    lineText_ += "\r\n";
    write(lineText_);
}

void TextOutput::control(PrinterSlot slot) { writeControlBytes(control_[slot]); }

void TextOutput::writeControlBytes(std::string_view bytes) {
    if (!open_ || destination_ == Destination::Screen || bytes.empty()) return;
    if (pdfSpool_) pdfSpool_->write(bytes);
    else stream_.write(bytes);
}

void TextOutput::close() {
    if (!open_) return;
    open_ = false;
    if (pdfSpool_) {
        pdfSpool_->writePdf(control_, [this](std::string_view pdf) { stream_.write(pdf); });
        pdfSpool_.reset();
    }
    if (destination_ != Destination::Screen) {
        stream_.flush();
        stream_.close();
    }
    screen_ = nullptr;
}

TextOutput openScreenOutput(ScreenTextSink& sink, const PrinterControl& control) {
    return TextOutput::toScreen(sink, control);
}

TextOutput openPrinter(int port, const PrinterControl& control, PrinterWaitUi& ui, bool& escapePressed) {
    waitForPrinter(port, ui, escapePressed);
    // Cancelled while the printer was not ready: opening the port now would
    // only fail and end the run, so the caller gets a closed output and stops
    // on escapePressed.
    if (escapePressed && printerStatus(port) != 16) {
        TextOutput closed;
        closed.destination_ = Destination::Printer;
        closed.control_ = control;
        return closed;
    }
    TextOutput out = TextOutput::toStream(Destination::Printer, OutputStream::openPrinterPort(port), control);
    if (port >= 1 && port <= 4 && config().printerPortPdf[static_cast<std::size_t>(port - 1)])
        out.pdfSpool_.reset(new PrintoutSpool(printerDeviceName(port)));
    sendPrinterInit(out);
    return out;
}

TextOutput openPrintFile(std::string_view dosName, const PrinterControl& control) {
    return TextOutput::toStream(Destination::File, openTextFileForWriting(dosName), control);
}

}  // namespace misthos
