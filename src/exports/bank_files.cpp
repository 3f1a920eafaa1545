/*
 * Turns the data lines of a deposit list into the fixed-width records of four bank formats. Every
 * file writer first runs payLines, which splits the amounts into charge and deposit and fills the
 * totals, because three of the formats put the count and sum in header records ahead of the
 * details. The records are then appended field by field to one CP737 byte string, so a field of
 * the wrong width shifts whatever follows it. The writers do not check amounts or account lengths
 * themselves: firstUnpayableLine and firstAccountLongerThan have to be asked beforehand.
 */
#include "exports/bank_files.h"

#include "platform/cp737.h"
#include "util/amounts.h"
#include "util/greek_text.h"

namespace misthos {

namespace {

std::string digits(std::uint32_t n, int count) { return fixedDigits(n, count); }
// Gives whole cents with leading zeros and no decimal point: 10.00 in 15 places is
// 000000000001000.
std::string cents(double amount, int count) { return amountDigits(amount, count, 2); }
std::string left(std::string_view text, int width) { return align(text, width, 'L'); }

std::string yyyymmdd(Date d) { return digits(d.year, 4) + digits(d.month, 2) + digits(d.day, 2); }
std::string yymmdd(Date d) { return digits(d.year, 2) + digits(d.month, 2) + digits(d.day, 2); }

const char* kLineEnd = "\r\n";

// One pass over the data lines: the charge and deposit of each line, and
// the totals.
struct PaidLine {
    // Points into list.dataLines, so the list must stay alive and unchanged while the paid lines
    // are in use.
    const std::string* line;
    double amount;
    double deposit;
};

// Adds to the totals it is given without resetting them, so the caller passes fresh ones. With a
// charge of 0.30, lines of 100.00 and 0.25 become deposits of 99.70 and 0.25; the totals are 2
// lines, 99.95 deposited and 0.30 charged.
std::vector<PaidLine> payLines(const DepositList& list, double charge, BankTotals& totals) {
    std::vector<PaidLine> paid;
    paid.reserve(list.dataLines.size());
    for (const std::string& line : list.dataLines) {
        double amount = depositLineAmount(line);
        double c = lineCharge(charge, amount);
        paid.push_back({&line, amount, amount - c});
        ++totals.count;
        totals.deposits += amount - c;
        totals.charges += c;
    }
    return paid;
}

Date monthBefore(int day, int payrollMonth, int payrollYear) {
    int month = payrollMonth == 1 ? 12 : payrollMonth - 1;
    return Date{static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(month),
                static_cast<std::uint16_t>(payrollYear)};
}

Date ofPayrollMonth(int day, int payrollMonth, int payrollYear) {
    return Date{static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(payrollMonth),
                static_cast<std::uint16_t>(payrollYear)};
}

}  // namespace

std::optional<UnpayableLine> firstUnpayableLine(const DepositList& list) {
    for (std::size_t i = 0; i < list.dataLines.size(); ++i) {
        const std::string& line = list.dataLines[i];
        // This tests whether there is a value, not the value itself, so an amount of 0.00 passes.
        // depositLineAmount could not serve here, as it gives 0 for unreadable text too.
        if (payableLineAmount(line)) continue;
        std::string_view view = line;
        // substr throws when its start lies past the end, so a line too short to reach the amount
        // column reports an empty text instead.
        std::string amount = view.size() > 41 ? std::string(view.substr(41, 10)) : std::string();
        return UnpayableLine{list.firstDataLineNumber + static_cast<int>(i), trimLeft(trimRight(view.substr(0, 24))),
                             trimLeft(trimRight(amount))};
    }
    return std::nullopt;
}

std::string unpayableLineMessage(const UnpayableLine& line) {
    return "Δεν γράφτηκε αρχείο: ποσό \""_cp + line.amountText + "\" στη γραμμή "_cp +
           std::to_string(line.lineNumber) + " (" + line.name + ")";
}

std::optional<AccountTooLong> firstAccountLongerThan(const DepositList& list, std::size_t field) {
    for (std::size_t i = 0; i < list.dataLines.size(); ++i) {
        const std::string& line = list.dataLines[i];
        // Only trailing blanks are dropped before measuring. Leading ones count, because the
        // writers copy the account from its first column on; they are trimmed just for the
        // message.
        std::string account = trimRight(depositLineAccount(line));
        if (account.size() <= field) continue;
        return AccountTooLong{list.firstDataLineNumber + static_cast<int>(i), trimLeft(account)};
    }
    return std::nullopt;
}

namespace {

// One status row: where, the account and why.
std::string accountTooLong(std::string_view account, const std::string& where, std::size_t field) {
    return where + ", λογαριασμός "_cp + std::string(account) + " πάνω από "_cp + std::to_string(field) + " θέσεις"_cp;
}

}  // namespace

// The result of firstAccountLongerThan does not hold the width, so pass the same field that was
// used in the search.
std::string accountTooLongMessage(const AccountTooLong& line, std::size_t field) {
    return "Δεν γράφτηκε αρχείο: "_cp + accountTooLong(line.account, "γραμμή "_cp + std::to_string(line.lineNumber), field);
}

std::string cardAccountTooLong(int cardNumber, std::string_view account, std::size_t field) {
    return accountTooLong(trimLeft(trimRight(account)), "κάρτα "_cp + std::to_string(cardNumber), field);
}

// The comparison is strict, so a charge never eats a whole deposit: 0.30 on 0.31 leaves 0.01,
// while 0.30 on 0.30 takes nothing and pays the line in full.
double lineCharge(double charge, double amount) { return charge < amount ? charge : 0.0; }

Date defaultDebitDate(int todayDay, int payrollMonth, int payrollYear) {
    // For payroll month 5, day 15 gives 16 April and day 16 gives 1 May.
    return todayDay < 16 ? monthBefore(16, payrollMonth, payrollYear) : ofPayrollMonth(1, payrollMonth, payrollYear);
}

Date defaultAgroticDebitDate(int todayDay, int payrollMonth, int payrollYear) {
    // For payroll month 5, day 13 gives 13 April and day 14 gives 26 May.
    return todayDay < 14 ? monthBefore(13, payrollMonth, payrollYear) : ofPayrollMonth(26, payrollMonth, payrollYear);
}

// ---- EuroBank ------------------------------------------------------------------

std::string eurobankFileName(int payrollNumber) {
    return "a:\\F" + digits(static_cast<std::uint32_t>(payrollNumber), 7) + ".606";
}

BankFile eurobankFile(const DepositList& list, const ServiceRecord& service, const Config& settings,
                      const EurobankOptions& options) {
    BankFile file;
    std::vector<PaidLine> paid = payLines(list, options.charge, file.totals);
    // The payroll number takes six digits in the records but seven in the file name, and the same
    // text is repeated in the header and each detail line.
    const std::string payroll = digits(static_cast<std::uint32_t>(options.payrollNumber), 6);
    std::string& out = file.bytes;
    // The customer code, debit account and payer code are appended as stored, without padding, so
    // their stored lengths decide where the later fields begin.
    out += service.customerCode + payroll + "H" + service.debitAccount;
    out += digits(static_cast<std::uint32_t>(file.totals.count), 5) + cents(file.totals.deposits, 13);
    out += yyyymmdd(options.debitDate) + "00" + left(options.description, 30);
    out += std::string(18, '0') + settings.eurobankPayerCode + left(settings.eurobankPayerShortName, 10);
    out += std::string(14, '0') + kLineEnd;
    int lineNumber = 0;
    for (const PaidLine& p : paid) {
        // Incremented before use, so the details are numbered from 000001.
        out += service.customerCode + payroll + digits(static_cast<std::uint32_t>(++lineNumber), 6);
        out += "D00260" + depositLineAccount(*p.line) + "000" + cents(p.deposit, 10) + "00";
        out += blanks(30) + std::string(18, '0') + blanks(10) + kLineEnd;
    }
    return file;
}

// ---- Πειραιώς ---------------------------------------------------------------------

BankFile piraeusFile(const DepositList& list, const Config& settings, const PiraeusOptions& options) {
    BankFile file;
    std::vector<PaidLine> paid = payLines(list, options.charge, file.totals);
    std::string& out = file.bytes;
    out += "M" + yymmdd(options.debitDate) + left(options.description, 16) + settings.piraeusDebitAccount;
    out += digits(static_cast<std::uint32_t>(options.disketteNumber), 2) + settings.piraeusCustomerCode + "EUR";
    // The charges travel as a record of their own to the charges account, so the header sum
    // includes them. Deposits of 99.70 and 0.25 with 0.30 charged give 100.25, the sum of the
    // three records below.
    out += cents(file.totals.deposits + file.totals.charges, 15);
    out += digits(static_cast<std::uint32_t>(file.totals.count + 1), 5) + blanks(67) + kLineEnd;
    // The account field of a list line is 15 characters wide and is cut to 13 here;
    // firstAccountLongerThan with a field of 13 tells whether the cut would lose anything. Each
    // record is 1 + 13 + 15 + 103 = 132 characters before the line end.
    for (const PaidLine& p : paid)
        out += "D" + depositLineAccount(*p.line).substr(0, 13) + cents(p.deposit, 15) + blanks(103) + kLineEnd;
    if (file.totals.charges > 0)
        out += "D" + settings.piraeusChargesAccount + cents(file.totals.charges, 15) + blanks(103) + kLineEnd;
    return file;
}

// ---- Alpha Bank -------------------------------------------------------------------

BankFile alphaFile(const DepositList& list, const Config& settings, const AlphaOptions& options) {
    BankFile file;
    std::vector<PaidLine> paid = payLines(list, options.charge, file.totals);
    const Date& d = options.debitDate;
    const std::string year4 = digits(d.year, 4);
    std::string& out = file.bytes;
    // The detail lines come to 80 characters before the line end. The two records ahead of them
    // match that only with a payer code of 7 characters and a debit account of 15, since neither
    // is padded.
    out += "0000" + settings.alphaPayerCode + digits(d.year, 2);
    out += digits(static_cast<std::uint32_t>(options.disketteNumber), 3) + "0001" + left(options.description, 20);
    out += "00EUR" + blanks(31) + year4 + kLineEnd;
    out += "100101" + settings.alphaDebitAccount + yymmdd(d);
    out += digits(static_cast<std::uint32_t>(file.totals.count), 5) + cents(file.totals.deposits, 13);
    out += blanks(27) + year4 + digits(d.month, 2) + digits(d.day, 2) + kLineEnd;
    int lineNumber = 0;
    for (const PaidLine& p : paid) {
        out += "2001" + digits(static_cast<std::uint32_t>(++lineNumber), 5) + depositLineAccount(*p.line);
        out += cents(p.deposit, 10) + "1 " + left(options.description, 20) + blanks(24) + kLineEnd;
    }
    return file;
}

// ---- Αγροτική ------------------------------------------------------------------------

AgroticCodes agroticCodes(const ServiceRecord& service) {
    // Trimming comes before the cut, so leading blanks do not use up places: "  123456" gives
    // "12345". A shorter code is kept as it is and padded when a record is built.
    std::string customer = trimLeft(trimRight(service.customerCode));
    std::string contract = trimLeft(trimRight(service.contractNumber));
    return {customer.substr(0, 5), contract.substr(0, 4)};
}

std::string agroticDate(Date d) { return digits(d.day, 2) + digits(d.month, 2) + digits(d.year, 4); }

std::string agroticHeader(const AgroticCodes& codes, Date today) {
    // 3 + 5 + 8 + 94 = 110. With no line ends between records, a reader can find them only by
    // position, so the header, detail and trailer must all keep this length.
    return "143" + left(codes.customer, 5) + agroticDate(today) + blanks(94);
}

std::string agroticDetail(const AgroticCodes& codes, std::string_view account, double amount,
                          std::string_view surname, std::string_view firstName,
                          std::string_view fatherName, Date debitDate) {
    // The fields add up to 110: 46 through "EUR", 14 for the amount and the "3", 30 for the names,
    // then 10 + 8 + 2.
    return "2" + left(codes.customer, 5) + left(codes.contract, 4) + left(account, 13) + blanks(20) + "EUR" +
           cents(amount, 13) + "3" + left(surname, 20) + left(firstName, 6) + left(fatherName, 4) + blanks(10) +
           agroticDate(debitDate) + blanks(2);
}

std::string agroticTrailer(const AgroticCodes& codes, int count, double total) {
    return "343" + left(codes.customer, 5) + digits(static_cast<std::uint32_t>(count), 7) + cents(total, 15) +
           blanks(80);
}

BankFile agroticFile(const DepositList& list, const ServiceRecord& service, Date debitDate, Date today) {
    BankFile file;
    // With a charge of 0 each deposit equals its amount, so the details can write p.amount and
    // still agree with the deposits total in the trailer.
    std::vector<PaidLine> paid = payLines(list, 0.0, file.totals);
    AgroticCodes codes = agroticCodes(service);
    file.bytes = agroticHeader(codes, today);
    for (const PaidLine& p : paid) {
        DepositLineName name = depositLineName(*p.line);
        // A list line has no father's name, so that field is passed empty and stays blank.
        file.bytes += agroticDetail(codes, depositLineAccount(*p.line), p.amount, name.surname, name.rest, {},
                                    debitDate);
    }
    file.bytes += agroticTrailer(codes, file.totals.count, file.totals.deposits);
    return file;
}

}  // namespace misthos
