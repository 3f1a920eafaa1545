#include "frame/exports_menu.h"

#include <optional>
#include <vector>

#include "exports/earnings_export.h"
#include "exports/tax_file.h"
#include "session/main_bar.h"
#include "session/session.h"
#include "pay/pay_items.h"
#include "util/clock.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "records/selection.h"
#include "records/service_choice.h"
#include "screen/char_sets.h"
#include "screen/ui.h"
#include "screen/written_files.h"
#include "statements/kept_year_choice.h"
#include "statements/screen_questions.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

// ---- The menu of the exports ------------------------------------------------------

const char* const kExportItems[] = {
    " Αρχείο Βεβ. Αποδ. μήνα  ",
    " Αρχείο Βεβ. Αποδ. έτους ",
    " Αρχείο ΦΜΥ για ΓΓΠΣ     ",
};
constexpr int kMenuX = 44, kMenuY = 11, kMenuWidth = 25, kMenuHighlight = 26;

// ---- The dialog -------------------------------------------------------------------

constexpr int kDialogX = 20, kDialogY = 12, kDialogWidth = 43;
constexpr int kValueColumn = 18;  // where a typed value starts on its line
constexpr int kFileNameLength = 25;

std::vector<std::string> dialogLines(ExportKind kind, const ExportOptions& o) {
    std::vector<std::string> lines = {
        " Κατάσταση     : "_cp + (o.allEmployees ? "Ολων"_cp : "Ορισμένων"_cp),
        " Ονομα αρχείου : "_cp + o.fileName,
    };
    if (kind == ExportKind::Period) lines.push_back(" Κεφαλίδες     : "_cp + Ui::yesNoText(o.headings));
    lines.push_back(" Συνέχεια.."_cp);
    return lines;
}

void writeLines(Ui& ui, const std::vector<std::string>& lines) {
    ui.clearWindow();
    for (std::size_t i = 0; i < lines.size(); ++i) ui.writeAt(1, int(i) + 1, lines[i], ui.colours().normal);
}

// A name that keeps the export in its directory ("PRINTS\" or "c:\").
bool isUsableFileName(const std::string& name) {
    std::string trimmed = trimRight(name);
    return !trimmed.empty() && isPlainBaseName(trimmed) && !isDeviceName(trimmed);
}

void typeFileName(Ui& ui, ExportOptions& o) {
    ui.gotoXY(kValueColumn, 2);
    ui.clearToEndOfLine();
    // Latin or Greek letters, digits and the path characters; a name that
    // would leave its directory is refused when the dialog ends.
    FieldEditor editor;
    editor.maxLength = kFileNameLength;
    editor.allowedChars = textChars() | pathChars();
    ui.editField(editor);
    if (!ui.escapePressed && !editor.wasEmpty) o.fileName = editor.text;
    ui.escapePressed = false;  // Esc in the field goes back to the lines
}

// ---- The employees ------------------------------------------------------------------

// The period number, asked on the status line until it lies in 1..25;
// nullopt after Esc.
std::optional<int> askPeriod(Ui& ui) {
    for (;;) {
        ui.statusLineWindow(1);
        ui.write("Αριθμός Εγγραφής  (1 - "_cp + std::to_string(RegistryRecord::kSlotCount) + ")  ");
        int period = ui.inputWord(2);
        bool cancelled = ui.escapePressed;
        ui.statusLineClear();
        ui.workWindow();
        if (cancelled) return std::nullopt;
        if (period >= 1 && period <= RegistryRecord::kSlotCount) return period;
        ui.refuse("Αριθμός εγγραφής: από 1 έως "_cp + std::to_string(RegistryRecord::kSlotCount));
    }
}

// Every card with its registry record, in file order (both files read once).
std::vector<ExportEmployee> allEmployees(const PayrollFile& payroll, const RegistryFile& registry, int period) {
    std::vector<EmployeeRecord> cards = payroll.readAllCards();
    std::vector<RegistryRecord> records = registry.readAll();
    std::vector<ExportEmployee> out;
    out.reserve(cards.size());
    for (std::size_t p = 0; p < cards.size(); ++p) out.push_back(ExportEmployee{cards[p], records[p], period});
    return out;
}

// The employees picked one by one until Esc; for the period export each
// with its own period (Esc there drops that employee and picks again).
std::vector<ExportEmployee> pickedEmployees(Session& session, ExportKind kind, const PayrollFile& payroll,
                                            const RegistryFile& registry) {
    Ui& ui = session.ui;
    std::vector<ExportEmployee> out;
    for (;;) {
        EmployeeRecord card;
        std::optional<int> number = chooseAndReadCard(session, payroll, card);
        if (!number) break;
        int period = 0;
        if (kind == ExportKind::Period) {
            std::optional<int> asked = askPeriod(ui);
            if (!asked) {
                ui.escapePressed = false;
                continue;
            }
            period = *asked;
        }
        out.push_back(ExportEmployee{card, registry.read(*number - 1), period});
    }
    ui.escapePressed = false;  // Esc ends the picking, the export goes on
    return out;
}

std::string exportFileName(ExportKind kind, const std::string& name) {
    switch (kind) {
        case ExportKind::Period: return periodExportFileName(name);
        case ExportKind::Year: return yearExportFileName(name);
        case ExportKind::TaxFile: break;
    }
    return taxFileName(name);
}

std::string serviceTitle(const Session& session) {
    int n = session.currentService();
    if (n < 1 || n > session.serviceTable.serviceCount()) return {};
    return session.serviceTable.service(n).title;
}

}  // namespace

bool exportDialog(Session& session, ExportKind kind, ExportOptions& options) {
    Ui& ui = session.ui;
    const int lineCount = kind == ExportKind::Period ? 4 : 3;
    ui.openPullDown(kDialogX, kDialogY, kDialogWidth, lineCount, FrameStyle::Single);
    for (;;) {
        writeLines(ui, dialogLines(kind, options));
        int line = lineCount;  // the highlight on " Συνέχεια.." first
        ui.choosePullDown(kDialogWidth + 1, line);
        if (ui.escapePressed) return false;
        if (line == lineCount) {
            if (isUsableFileName(options.fileName)) return true;
            ui.refuse("Λάθος όνομα αρχείου (χωρίς \\ / : ή ..)"_cp);
            continue;
        }
        switch (line) {
            case 1: options.allEmployees = !options.allEmployees; break;
            case 2: typeFileName(ui, options); break;
            case 3: options.headings = !options.headings; break;
            default: break;
        }
    }
}

void runExport(Session& session, ExportKind kind) {
    Ui& ui = session.ui;
    std::optional<PayrollFile> payroll = chooseExistingService(session);
    ui.statusLineClear();
    ui.messageLineClear();
    if (!payroll) return;
    drawMainBar(session);
    ui.belowMenuWindow();
    const std::string base = session.currentFileBase();
    const std::optional<RegistryYear> year = chooseRegistryYear(ui, base);
    if (!year) return;
    if (*year) *payroll = openCardsOfYear(base, *year);
    RegistryFile registry = openRegistryOfYear(base, *year, payroll->cardCount());

    ExportOptions options;
    options.fileName = base;
    if (!exportDialog(session, kind, options)) return;
    // D is counted in the year before the payroll year of the run, the tax
    // file's year comes from the system date; a kept year is exported as it
    // was in the year after it.
    ui.workWindow();

    std::vector<ExportEmployee> employees;
    if (options.allEmployees) {
        int period = 0;
        if (kind == ExportKind::Period) {
            std::optional<int> asked = askPeriod(ui);
            if (!asked) return;
            period = *asked;
        }
        employees = allEmployees(*payroll, registry, period);
    } else {
        employees = pickedEmployees(session, kind, *payroll, registry);
    }
    payroll->close();
    registry.close();

    const int payrollYear = optionsForYear(session.options, *year).payrollYear;
    const NegativeAmountNotice onNegative = [&ui](const EmployeeRecord& card) { announceNegativeAmount(ui, card); };
    std::string bytes;
    switch (kind) {
        case ExportKind::Period:
            bytes = periodExport(employees, options.headings, loadPayItemCatalogue(session.options).names);
            break;
        case ExportKind::Year: bytes = yearExport(employees, payrollYear, onNegative); break;
        case ExportKind::TaxFile:
            bytes = taxFile(employees, systemDate(), payrollYear, serviceTitle(session), onNegative, *year);
            break;
    }
    const std::string name = exportFileName(kind, options.fileName);
    writeExportFile(name, bytes);
    reportWrittenFiles(ui, {name});
}

void exportFiles(Session& session) {
    Ui& ui = session.ui;
    int selection = 1;
    ui.openPullDown(kMenuX, kMenuY, kMenuWidth, int(std::size(kExportItems)), FrameStyle::Double);
    for (std::size_t i = 0; i < std::size(kExportItems); ++i)
        ui.writeAt(1, int(i) + 1, utf8ToCp737(kExportItems[i]), ui.colours().normal);
    ui.choosePullDown(kMenuHighlight, selection);
    if (ui.escapePressed) return;
    drawMainBar(session);
    runExport(session, static_cast<ExportKind>(selection));
}

}  // namespace misthos
