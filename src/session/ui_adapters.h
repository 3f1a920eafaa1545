// The screen toolkit's side of the printing interfaces: the screen
// destination writes through the Ui's cursor output, and the printer wait
// shows its request on the message line and polls the Ui's keys. Header
// only, so that every folder that prints can use them.
#pragma once
#include <string>
#include <string_view>

#include "print/output.h"
#include "print/printer.h"
#include "screen/ui.h"

namespace misthos {

class UiScreenSink : public ScreenTextSink {
public:
    explicit UiScreenSink(Ui& ui) : ui_(ui) {}
    void writeScreenText(std::string_view cp737) override { ui_.write(cp737); }

private:
    Ui& ui_;
};

class UiPrinterWait : public PrinterWaitUi {
public:
    explicit UiPrinterWait(Ui& ui) : ui_(ui) {}
    void showMessage(const std::string& text) override { ui_.showMessage(text); }
    void showStatus(const std::string& text) override { ui_.showStatus(text); }
    void bell() override { ui_.bell(); }
    std::optional<int> pollKey(std::chrono::milliseconds wait) override {
        int key = ui_.pollKey(static_cast<int>(wait.count()));
        if (key < 0) return std::nullopt;
        return key;
    }

private:
    Ui& ui_;
};

}  // namespace misthos
