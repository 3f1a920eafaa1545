// The printouts read from the year's registry: the registry page of an
// employee (".mht"), the yearly and the period certificates of earnings
// (".beb") and the statistics of a service (".sta"). What they add up and
// how their pages look; the dialogs, the files and the choice of employees
// are the menu side's.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "pay/pay_items.h"
#include "store/employee_record.h"
#include "store/registry_record.h"
#include "store/service_record.h"

namespace misthos {

// The printer switches these layouts ask for; the writer sends the printer
// model's control string of each.
enum class PrintoutCode { condensedPitch, normalPitch, largeOn, largeOff, elitePitch, picaPitch };

// Where a printout goes: CP737 text, CR LF line ends, control strings and
// form feeds.
class PrintoutWriter {
public:
    virtual ~PrintoutWriter() = default;
    virtual void text(std::string_view cp737) = 0;
    virtual void lineEnd() = 0;
    virtual void code(PrintoutCode code) = 0;
    virtual void formFeed() = 0;
    // The text, then a line end.
    void line(std::string_view cp737 = {}) {
        text(cp737);
        lineEnd();
    }
};

// The run options the layouts read.
struct PrintoutOptions {
    bool narrowPaper = true;   // PaperWidth::narrow
    bool verticalBars = false; // columns separated by "│", else by blanks
    int payrollYear = 2000;
    std::string payrollYearText = "2000";
    int registryYear = 1999;   // the year whose periods the registry holds
};

// ---- Yearly totals -----------------------------------------------------------------

// The check and summation of one slot in use: any of its 39 items negative
// ends the run with exit code 5; otherwise each item is added to the totals
// (to cents).
void addSlotToYearTotals(const RegistrySlot& slot, PayItems& totals);

// sumYear: the 39 totals over the slots in use (1..25 in order; slot 20 always
// counts), with the check of addSlotToYearTotals.
PayItems sumYear(const RegistryRecord& record);

// Who is told the employee whose amounts end the run on a negative amount.
using NegativeAmountNotice = std::function<void(const EmployeeRecord&)>;

// Runs `work`, one employee's part of a printout or export; when it ends the
// run on a negative amount (exit code 5), `notice` (when set) names the
// employee before the stop goes on to the exit handler.
void noticingNegativeAmount(const EmployeeRecord& card, const NegativeAmountNotice& notice,
                            const std::function<void()>& work);

// ---- Registry page (".mht") ----------------------------------------------------------

// The 14-wide period column and the 12 amount columns of the registry page.
inline constexpr int kRegistryPeriodWidth = 14;
inline constexpr std::array<int, 12> kRegistryColumnWidths = {8, 6, 5, 6, 7, 5, 6, 6, 7, 7, 7, 7};

// The 12 values of a registry page line: items 15, 16, 17, 20, 26, 27, 28,
// 31, 33, 34, 35, 36, with 20 standing for 20 + 21 + 23 + 24 + 18 and 28 for
// 28 + 29 + 30.
std::array<double, 12> registryLineValues(const PayItems& items);

// One employee's page: header, the table of the slots in use with the
// totals line, the signature. Ends with exit code 5 at the first slot with a
// negative amount (the lines before it stay written).
void writeRegistryPage(PrintoutWriter& out, const PrintoutOptions& options, const ServiceRecord& service,
                       const EmployeeRecord& card, const RegistryRecord& record);

// ---- Yearly certificate (".beb") -------------------------------------------------------

// The tax withheld is the tax due less its 1.5 % reduction: the tax due is
// taxWithheld * 100 / 98.5, unrounded (the certificate rounds it to cents,
// the withholding-tax file to units).
double taxBeforeReduction(double taxWithheld);

inline constexpr std::array<int, 9> kYearCertificateWidths = {8, 7, 4, 6, 7, 7, 8, 6, 6};

// The 9 cells of the certificate's table from the yearly totals: gross, IKA,
// share fund, engineers' fund with TEAX, strikes and unduly paid, their sum
// D, gross - D, the tax before its reduction (taxBeforeReduction(T16) to
// cents) and the tax withheld.
std::array<double, 9> yearCertificateValues(const PayItems& totals);

// One employee's certificate of the earnings paid in the previous calendar
// year (payrollYear - 1), dated 2-2-payrollYear.
void writeYearCertificate(PrintoutWriter& out, const PrintoutOptions& options, const ServiceRecord& service,
                          const EmployeeRecord& card, const RegistryRecord& record);

// ---- Period certificate (".beb") ---------------------------------------------------------

// The certificate of one period's earnings: `items` are the slot's amounts
// (all zero for a slot not in use), `names` the working item names. A
// negative amount ends the run with exit code 5 before anything is written.
void writePeriodCertificate(PrintoutWriter& out, const PrintoutOptions& options, const ServiceRecord& service,
                            const EmployeeRecord& card, int slot, const PayItems& items,
                            const std::array<std::string, kPayItemCount>& names);

// ---- Statistics (".sta") -------------------------------------------------------------------

// The statistics of one service: the header when constructed, one line per
// employee added, the four sums at finish().
class StatisticsPrintout {
public:
    StatisticsPrintout(PrintoutWriter& out, const PrintoutOptions& options, const ServiceRecord& service);

    // The employee's yearly gross and the employee's own extra fees (item 15
    // of slots 19 and 20); the extra fees are summed over the employees for
    // the totals.
    void addEmployee(const EmployeeRecord& card, const RegistryRecord& record);
    // The totals lines and the form feed.
    void finish();

    double totalGross() const { return totalGross_; }
    double extraFees() const { return extraFees_; }
    double employerContributions() const { return employerContributions_; }

private:
    PrintoutWriter& out_;
    std::string separator_;
    double totalGross_ = 0;
    double extraFees_ = 0;
    double employerContributions_ = 0;
};

// A yearly amount of a statistics line: the amount with its cents in 10
// characters (" 11634.56"), not the two significant digits of " 1.2E+04".
std::string statisticsAmountText(double x);

}  // namespace misthos
