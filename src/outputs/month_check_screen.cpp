// The month check in the print-file browser: "Σ" on a monthly statement's
// print file shows the check of that statement's month in the viewer.
#include <cstdio>

#include "pay/run_kinds.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "outputs/print_browser.h"
#include "session/session.h"
#include "statements/month_check.h"
#include "util/amounts.h"

namespace misthos {

namespace {

// The head of the print file: enough for the title block of its first page.
// Only a regular file is read (a FIFO would never end).
std::string headOf(std::string_view dosName) {
    const std::string name = cp737ToUtf8(dosName);
    std::FILE* file = openRegularFileForReading(resolveDosPath(dosName), name);
    std::string bytes(8192, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) stopWithIoError(kDeviceReadFault, name);
    return bytes;
}

}  // namespace

void showMonthCheck(Session& session, std::string_view statementDosName) {
    std::optional<PayrollPeriod> period = statementPeriodOf(headOf(statementDosName));
    if (!period) {
        session.ui.bell();
        return;
    }
    // The statement's month as a regular run of the runs menu takes it.
    RunOptions options = session.options;
    options.payrollMonth = static_cast<std::uint16_t>(period->month);
    options.payrollYear = static_cast<std::uint16_t>(period->year);
    options.payrollYearText = fixedDigits(static_cast<std::uint32_t>(period->year), 4);
    applyRunsMenuDefaults(options);
    BatchQuestions questions;  // whole month, 30 days of allowances, no strikes

    // The browser stands in "PRINTS"; the service's files are one up.
    changeDirectoryOrStop("..");
    const MonthCheck check = checkServiceMonth(session.currentFileBase(), options, questions, kDefaultCheckThreshold);
    changeDirectoryOrStop("prints");
    viewPrintText(session, checkReportText(check, {currentServiceRecord(session), options}));
}

}  // namespace misthos
