// The registry printouts pull-down's yearly printouts: the registry pages,
// the yearly and the period certificates of earnings and the statistics. Each
// asks the printout options, the service and, for selected employees, the
// cards one by one; the pages themselves are pay/registry_printouts.h's.
#include <functional>
#include <optional>
#include <string>

#include "session/main_bar.h"
#include "session/menu_actions.h"
#include "session/session.h"
#include "pay/registry_printouts.h"
#include "print/output.h"
#include "print/printer.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "screen/ui.h"
#include "screen/written_files.h"
#include "statements/kept_year_choice.h"
#include "statements/run_dialogs.h"
#include "statements/screen_questions.h"
#include "store/file_names.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// The printouts' writer on the run's text output.
class TextOutputWriter final : public PrintoutWriter {
public:
    explicit TextOutputWriter(TextOutput& out) : out_(out) {}
    void text(std::string_view cp737) override { out_.write(cp737); }
    void lineEnd() override { out_.writeLine(); }
    void code(PrintoutCode code) override { out_.control(slotOf(code)); }
    void formFeed() override { endPage(out_); }

private:
    static PrinterSlot slotOf(PrintoutCode code) {
        switch (code) {
            case PrintoutCode::condensedPitch: return PrinterSlot::condensedPitch;
            case PrintoutCode::normalPitch: return PrinterSlot::normalPitch;
            case PrintoutCode::largeOn: return PrinterSlot::largeOn;
            case PrintoutCode::largeOff: return PrinterSlot::largeOff;
            case PrintoutCode::elitePitch: return PrinterSlot::elitePitch;
            case PrintoutCode::picaPitch: return PrinterSlot::picaPitch;
        }
        return PrinterSlot::normalPitch;
    }
    TextOutput& out_;
};

// A kept year prints as it did in the year after it.
PrintoutOptions printoutOptionsOf(const Session& session, RegistryYear year) {
    const RunOptions o = optionsForYear(session.options, year);
    PrintoutOptions options;
    options.narrowPaper = o.paperWidth == PaperWidth::narrow;
    options.verticalBars = o.verticalBars;
    options.payrollYear = o.payrollYear;
    options.payrollYearText = o.payrollYearText;
    return options;
}

// One employee's printout; a negative amount names the employee before the
// run ends with its code.
void printEmployee(Session& session, const EmployeeRecord& card, const std::function<void()>& print) {
    noticingNegativeAmount(card, [&](const EmployeeRecord& c) { announceNegativeAmount(session.ui, c); }, print);
}

// What one yearly printout does with an employee's card and registry record.
using EmployeePrintout =
    std::function<void(PrintoutWriter&, const PrintoutOptions&, const EmployeeRecord&, const RegistryRecord&)>;

// The open files of one printout.
struct PrintoutFiles {
    RegistryYear year;  // the open registry or a kept year
    PayrollFile payroll;
    RegistryFile registry;
    TextOutput out;
};

// The service, its registry file and the output; nullopt after Esc (the
// service choice, a missing payroll file, or the printer wait).
std::optional<PrintoutFiles> openPrintoutFiles(Session& session, std::string_view extension) {
    Ui& ui = session.ui;
    drawMainBar(session);
    std::optional<PayrollFile> payroll = chooseExistingService(session);
    ui.statusLineClear();
    if (!payroll) return std::nullopt;
    PrintoutFiles files;
    const std::optional<RegistryYear> year = chooseRegistryYear(ui, session.currentFileBase());
    if (!year) return std::nullopt;
    files.year = *year;
    if (*year) *payroll = openCardsOfYear(session.currentFileBase(), *year);
    files.registry = openRegistryOfYear(session.currentFileBase(), *year, payroll->cardCount());
    files.payroll = std::move(*payroll);
    files.out = session.openOutput(printFileName(session.currentFileBase(), extension));
    if (ui.escapePressed) return std::nullopt;
    return files;
}

void closePrintoutFiles(Session& session, PrintoutFiles& files, std::string_view extension) {
    files.out.close();
    files.registry.close();
    files.payroll.close();
    session.ui.escapePressed = false;
    session.ui.statusLineClear();
    session.ui.messageLineClear();
    reportPrintout(session.ui, session.outputDestination, printerPort(session.options),
                   printFileName(session.currentFileBase(), extension));
}

// The yearly printouts: the options, the service, then every card in file
// order or the cards picked one by one until Esc.
void runYearlyPrintout(Session& session, std::string_view extension, const EmployeePrintout& printOne,
                       const std::function<void(PrintoutWriter&, const PrintoutOptions&)>& finish = {}) {
    Ui& ui = session.ui;
    registryPrintoutOptions(session);
    if (ui.escapePressed) {
        ui.escapePressed = false;
        return;
    }
    std::optional<PrintoutFiles> files = openPrintoutFiles(session, extension);
    if (!files) {
        ui.escapePressed = false;
        return;
    }
    TextOutputWriter writer(files->out);
    const PrintoutOptions options = printoutOptionsOf(session, files->year);
    if (session.options.statementScope == StatementScope::all) {
        const std::vector<EmployeeRecord> cards = files->payroll.readAllCards();
        const std::vector<RegistryRecord> records = files->registry.readAll();
        for (std::size_t i = 0; i < cards.size(); ++i)
            printEmployee(session, cards[i], [&] { printOne(writer, options, cards[i], records[i]); });
    } else {
        while (std::optional<int> chosen = chooseCard(session, files->payroll)) {
            const EmployeeRecord card = files->payroll.readCard(*chosen);
            const RegistryRecord record = files->registry.read(*chosen - 1);
            printEmployee(session, card, [&] { printOne(writer, options, card, record); });
        }
        ui.escapePressed = false;
    }
    if (finish) finish(writer, options);
    closePrintoutFiles(session, *files, extension);
}

const ServiceRecord& currentServiceRecord(const Session& session) {
    return session.serviceTable.service(session.currentService());
}

}  // namespace

// " Εκτύπωση Μητρώου      ": the year's registry page of each employee (".mht").
void printRegistry(Session& session) {
    runYearlyPrintout(session, "mht",
                      [&](PrintoutWriter& out, const PrintoutOptions& options, const EmployeeRecord& card,
                          const RegistryRecord& record) {
                          writeRegistryPage(out, options, currentServiceRecord(session), card, record);
                      });
}

// " Βεβαιώσεις Αποδ. Ετους": the certificates of the previous calendar year (".beb").
void printYearCertificates(Session& session) {
    runYearlyPrintout(session, "beb",
                      [&](PrintoutWriter& out, const PrintoutOptions& options, const EmployeeRecord& card,
                          const RegistryRecord& record) {
                          writeYearCertificate(out, options, currentServiceRecord(session), card, record);
                      });
}

// " Στατιστικά            ": the yearly gross per employee and the service's sums (".sta").
void printStatistics(Session& session) {
    std::optional<StatisticsPrintout> statistics;
    runYearlyPrintout(
        session, "sta",
        [&](PrintoutWriter& out, const PrintoutOptions& options, const EmployeeRecord& card,
            const RegistryRecord& record) {
            if (!statistics) statistics.emplace(out, options, currentServiceRecord(session));
            statistics->addEmployee(card, record);
        },
        [&](PrintoutWriter& out, const PrintoutOptions& options) {
            // A printout without employees still has its header and sums.
            if (!statistics) statistics.emplace(out, options, currentServiceRecord(session));
            statistics->finish();
        });
}

// " Βεβαιώσεις Αποδ. Μήνα ": the certificate of one period's earnings, for
// cards picked one by one, each with the slot chosen for it (".beb").
void printMonthCertificates(Session& session) {
    Ui& ui = session.ui;
    session.outputDestination = Destination::Printer;
    session.options.verticalBars = false;
    registryPrintoutOptions(session);
    if (ui.escapePressed) {
        ui.escapePressed = false;
        return;
    }
    std::optional<PrintoutFiles> files = openPrintoutFiles(session, "beb");
    if (!files) {
        ui.escapePressed = false;
        return;
    }
    TextOutputWriter writer(files->out);
    const PrintoutOptions options = printoutOptionsOf(session, files->year);
    int slot = 1;
    while (std::optional<int> chosen = chooseCard(session, files->payroll)) {
        int sequenceNumber = *chosen;
        session.card = files->payroll.readCard(sequenceNumber);
        session.registry = files->registry.read(sequenceNumber - 1);
        std::optional<int> picked = chooseSlot(session, files->payroll, files->registry, sequenceNumber, slot);
        if (!picked) {
            ui.escapePressed = false;  // back to the card choice
            continue;
        }
        slot = *picked;
        // A period without content certifies no earnings: its amounts are zero.
        PayItems items{};
        if (session.registry.isSlotInUse(slot))
            items = loadSlot(session.registry, slot, runKindOfSlot(slot), session.options.bonusKind).payItems;
        PayItemTables tables = loadPayItemCatalogue(session.options);
        if (runKindOfSlot(slot) == RunKind::overtime) renameForOvertime(tables);
        session.payItems = items;
        printEmployee(session, session.card, [&] {
            writePeriodCertificate(writer, options, currentServiceRecord(session), session.card, slot, items,
                                   tables.names);
        });
    }
    closePrintoutFiles(session, *files, "beb");
}

}  // namespace misthos
