// The bank payment files of the four banks, made from a deposit list (or a
// ".kra" / ".sum" list made from one), and the records of the Αγροτική file
// that the registry printouts write straight from the registry. Pure: each
// writer returns the file's bytes and its totals; the caller writes them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/deposit_list_parser.h"
#include "platform/config.h"
#include "store/service_record.h"
#include "util/dates.h"

namespace misthos {

// What the closing summary of a bank file shows.
struct BankTotals {
    int count = 0;          // data lines paid
    double deposits = 0;    // sum of the deposits (amount minus its charge)
    double charges = 0;     // sum of the charges taken
};

struct BankFile {
    std::string bytes;  // CP737
    BankTotals totals;
};

// A data line a bank file cannot carry (a hand-made list): its amount is
// blank, not a number or negative. The bank writers are called only on a
// list without one, so no bank record holds a minus sign.
struct UnpayableLine {
    int lineNumber = 0;      // the line of the list file, from 1
    std::string name;        // characters 1..24, trimmed
    std::string amountText;  // characters 42..51, trimmed
};
std::optional<UnpayableLine> firstUnpayableLine(const DepositList& list);
// "Δεν γράφτηκε αρχείο: ποσό "-121397.00" στη γραμμή 7 (ΠΑΠΑΣ ΓΙΩΡΓΟΣ)"
// (CP737), the status-line message of the refusal.
std::string unpayableLineMessage(const UnpayableLine& line);

// The charge of one line: c when c < amount, else 0.
double lineCharge(double charge, double amount);

// The debit date offered when the print-file browser is entered: day 16 of
// the month before the payroll month (December for January, same year) when
// today's day is below 16, else day 1 of the payroll month.
Date defaultDebitDate(int todayDay, int payrollMonth, int payrollYear);
// The Αγροτική default: day 13 of the month before when today's day is
// below 14, else day 26 of the payroll month.
Date defaultAgroticDebitDate(int todayDay, int payrollMonth, int payrollYear);

// ---- EuroBank ------------------------------------------------------------------
struct EurobankOptions {
    int payrollNumber = 0;    // "Α/Α Μισθοδοσίας", 5 digits
    Date debitDate;
    std::string description;  // 30 characters
    double charge = 0;
};
// "a:\F" + payroll number in 7 digits + ".606".
std::string eurobankFileName(int payrollNumber);
BankFile eurobankFile(const DepositList& list, const ServiceRecord& service, const Config& settings,
                      const EurobankOptions& options);

// ---- Πειραιώς ---------------------------------------------------------------------
struct PiraeusOptions {
    Date debitDate;
    std::string description;  // 16 characters
    double charge = 0.30;
    std::string fileName;     // 8 characters; ".pir" is appended, in the current directory
    int disketteNumber = 1;   // 2 digits
};
BankFile piraeusFile(const DepositList& list, const Config& settings, const PiraeusOptions& options);

// ---- Alpha Bank -------------------------------------------------------------------
struct AlphaOptions {
    int disketteNumber = 0;   // 3 digits
    Date debitDate;
    std::string description;  // 20 characters
    double charge = 0;
};
inline constexpr const char* kAlphaFileName = "a:\\bank";
BankFile alphaFile(const DepositList& list, const Config& settings, const AlphaOptions& options);

// ---- Αγροτική ------------------------------------------------------------------------
inline constexpr const char* kAgroticFileName = "a:\\pay.dat";
// The service's codes as the records carry them: the first 5 characters of
// the trimmed customerCode, the trimmed contractNumber (at most 4).
struct AgroticCodes {
    std::string customer;
    std::string contract;
};
AgroticCodes agroticCodes(const ServiceRecord& service);
// The 110-character records (no line ends between them).
std::string agroticHeader(const AgroticCodes& codes, Date today);
std::string agroticDetail(const AgroticCodes& codes, std::string_view account, double amount,
                          std::string_view surname, std::string_view firstName,
                          std::string_view fatherName, Date debitDate);
// The date as two-digit day, two-digit month and four-digit year
// ("26052024"), as the records and the control listing write it.
std::string agroticDate(Date d);
std::string agroticTrailer(const AgroticCodes& codes, int count, double total);
// The file from a list: surname and first name from the name part of each
// line, no charge.
BankFile agroticFile(const DepositList& list, const ServiceRecord& service, Date debitDate, Date today);

}  // namespace misthos
