// misthos demo DIR: a demo installation with made-up services and employees,
// written through the same store code as the program's own files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/usage.h"
#include "frame/exit_messages.h"
#include "session/run_adapters.h"
#include "session/run_options.h"
#include "pay/computation.h"
#include "pay/run_kinds.h"
#include "util/clock.h"
#include "platform/config.h"
#include "platform/cp737.h"
#include "platform/dos_path.h"
#include "platform/failure.h"
#include "platform/file_commit.h"
#include "store/data_files.h"
#include "store/file_names.h"
#include "store/kept_years.h"
#include "store/payroll_file.h"
#include "store/registry_file.h"
#include "store/service_table.h"
#include "util/amounts.h"
#include "util/check_digits.h"

namespace misthos {

namespace fs = std::filesystem;

namespace {

// A small deterministic generator: the demo is the same on every machine.
class Dice {
public:
    // Any salt is fine: unsigned arithmetic wraps instead of overflowing, and salt 0 still starts
    // from 12345.
    explicit Dice(unsigned salt) : state_(salt * 2654435761u + 12345u) {}
    unsigned next() {
        // A linear congruential step. Its low bits repeat after short periods, so the lowest eight
        // are shifted out and the mask leaves 24 bits, 0 to 16777215.
        state_ = state_ * 1103515245u + 12345u;
        return (state_ >> 8) & 0xFFFFFF;
    }
    // Gives 0 to n - 1 from one draw. `n` must be positive, since 0 would divide by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<unsigned>(n)); }
    // One draw per digit; leading zeros can occur, so callers that need a nonzero first digit put
    // it in front themselves.
    std::string digits(int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>('0' + below(10));
        return s;
    }
    // The array length comes from the argument's type, so a table can grow without a count to
    // update. A value listed twice is picked twice as often.
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(static_cast<int>(N))]; }

private:
    // Each draw moves this on, so adding, removing or reordering a draw changes everything drawn
    // after it for the same service.
    unsigned state_;
};

// The two forms of one surname, kept together so that one pick serves either sex.
struct Surname {
    const char* male;
    const char* female;
};

// Names that do not change with the sex are written twice, so fillIdentity needs no special case
// for them.
const Surname kSurnames[] = {
    {"ΠΑΠΑΔΟΠΟΥΛΟΣ", "ΠΑΠΑΔΟΠΟΥΛΟΥ"}, {"ΓΕΩΡΓΙΟΥ", "ΓΕΩΡΓΙΟΥ"},       {"ΝΙΚΟΛΑΟΥ", "ΝΙΚΟΛΑΟΥ"},
    {"ΚΩΝΣΤΑΝΤΙΝΙΔΗΣ", "ΚΩΝΣΤΑΝΤΙΝΙΔΟΥ"}, {"ΔΗΜΗΤΡΙΟΥ", "ΔΗΜΗΤΡΙΟΥ"}, {"ΙΩΑΝΝΙΔΗΣ", "ΙΩΑΝΝΙΔΟΥ"},
    {"ΒΑΣΙΛΕΙΟΥ", "ΒΑΣΙΛΕΙΟΥ"},       {"ΑΘΑΝΑΣΙΟΥ", "ΑΘΑΝΑΣΙΟΥ"},     {"ΠΕΤΡΟΠΟΥΛΟΣ", "ΠΕΤΡΟΠΟΥΛΟΥ"},
    {"ΜΑΚΡΗΣ", "ΜΑΚΡΗ"},              {"ΚΑΡΑΓΙΑΝΝΗΣ", "ΚΑΡΑΓΙΑΝΝΗ"},  {"ΣΤΑΥΡΟΠΟΥΛΟΣ", "ΣΤΑΥΡΟΠΟΥΛΟΥ"},
    {"ΑΛΕΞΙΟΥ", "ΑΛΕΞΙΟΥ"},           {"ΜΙΧΑΗΛΙΔΗΣ", "ΜΙΧΑΗΛΙΔΟΥ"},   {"ΤΣΙΡΟΣ", "ΤΣΙΡΟΥ"},
    {"ΛΑΜΠΡΟΠΟΥΛΟΣ", "ΛΑΜΠΡΟΠΟΥΛΟΥ"}, {"ΖΑΧΑΡΙΑΔΗΣ", "ΖΑΧΑΡΙΑΔΟΥ"},   {"ΚΟΥΤΣΟΥΚΟΣ", "ΚΟΥΤΣΟΥΚΟΥ"},
    {"ΡΑΠΤΗΣ", "ΡΑΠΤΗ"},              {"ΧΑΤΖΗΔΑΚΗΣ", "ΧΑΤΖΗΔΑΚΗ"},    {"ΣΑΡΡΗΣ", "ΣΑΡΡΗ"},
    {"ΦΩΤΙΑΔΗΣ", "ΦΩΤΙΑΔΟΥ"},         {"ΘΕΟΔΩΡΟΥ", "ΘΕΟΔΩΡΟΥ"},       {"ΜΠΟΥΡΑΣ", "ΜΠΟΥΡΑ"},
    {"ΕΥΑΓΓΕΛΟΥ", "ΕΥΑΓΓΕΛΟΥ"},       {"ΔΡΟΣΟΣ", "ΔΡΟΣΟΥ"},           {"ΠΑΝΑΓΙΩΤΟΠΟΥΛΟΣ", "ΠΑΝΑΓΙΩΤΟΠΟΥΛΟΥ"},
    {"ΚΥΡΙΑΚΟΥ", "ΚΥΡΙΑΚΟΥ"},         {"ΣΠΥΡΟΠΟΥΛΟΣ", "ΣΠΥΡΟΠΟΥΛΟΥ"}, {"ΒΛΑΧΟΣ", "ΒΛΑΧΟΥ"},
};
const char* const kMaleNames[] = {"ΓΕΩΡΓΙΟΣ", "ΙΩΑΝΝΗΣ", "ΚΩΝΣΤΑΝΤΙΝΟΣ", "ΔΗΜΗΤΡΙΟΣ", "ΝΙΚΟΛΑΟΣ", "ΠΑΝΑΓΙΩΤΗΣ",
                                  "ΒΑΣΙΛΕΙΟΣ", "ΧΡΗΣΤΟΣ", "ΑΘΑΝΑΣΙΟΣ", "ΜΙΧΑΗΛ", "ΕΥΑΓΓΕΛΟΣ", "ΣΠΥΡΙΔΩΝ",
                                  "ΑΝΤΩΝΙΟΣ", "ΣΤΑΥΡΟΣ", "ΘΕΟΔΩΡΟΣ", "ΑΛΕΞΑΝΔΡΟΣ"};
const char* const kFemaleNames[] = {"ΜΑΡΙΑ", "ΕΛΕΝΗ", "ΑΙΚΑΤΕΡΙΝΗ", "ΒΑΣΙΛΙΚΗ", "ΣΟΦΙΑ", "ΑΓΓΕΛΙΚΗ",
                                    "ΓΕΩΡΓΙΑ", "ΔΗΜΗΤΡΑ", "ΚΩΝΣΤΑΝΤΙΝΑ", "ΕΥΑΓΓΕΛΙΑ", "ΙΩΑΝΝΑ", "ΧΡΙΣΤΙΝΑ",
                                    "ΑΝΑΣΤΑΣΙΑ", "ΠΑΡΑΣΚΕΥΗ", "ΔΕΣΠΟΙΝΑ", "ΑΡΓΥΡΩ"};
const char* const kFatherNames[] = {"ΓΕΩΡ", "ΙΩΑΝ", "ΚΩΝ", "ΔΗΜ", "ΝΙΚ", "ΠΑΝ", "ΒΑΣ", "ΧΡΗ", "ΑΘΑ", "ΜΙΧ"};
const char* const kStreets[] = {"ΠΑΤΗΣΙΩΝ", "ΑΧΑΡΝΩΝ", "ΣΤΑΔΙΟΥ", "ΘΗΣΕΩΣ", "ΚΗΦΙΣΙΑΣ", "ΠΕΙΡΑΙΩΣ",
                                "ΑΓ. ΔΗΜΗΤΡΙΟΥ", "ΕΛ. ΒΕΝΙΖΕΛΟΥ", "ΚΑΡΑΪΣΚΑΚΗ", "ΜΑΡΑΘΩΝΟΣ"};
const char* const kTaxOffices[] = {"Α ΑΘΗΝΩΝ", "Δ ΑΘΗΝΩΝ", "ΙΓ ΑΘΗΝΩΝ", "ΠΕΙΡΑΙΑ", "ΚΗΦΙΣΙΑΣ", "ΑΙΓΑΛΕΩ"};
const char* const kIdLetters[] = {"ΑΒ", "ΑΕ", "ΑΗ", "ΑΚ", "ΑΜ", "ΑΝ", "ΑΤ", "ΑΧ", "Χ", "ΑΙ"};

// The salary steps each grade has, by category (ΥΕ, ΔΕ, ΤΕ, ΠΕ) and grade
// (ΣΤ, Ε, Δ, Γ, Β, Α).
const int kStepsPerGrade[4][6] = {{1, 6, 7, 9, 0, 0}, {1, 4, 5, 6, 7, 0}, {1, 3, 4, 5, 9, 7}, {1, 3, 4, 5, 9, 8}};
// Same column order as kStepsPerGrade. A card stores its grade in one byte, so ΣΤ is held as Σ
// alone.
const char* const kGradeLetters[6] = {"Σ", "Ε", "Δ", "Γ", "Β", "Α"};

// Repeated entries are weights: a pick gives ΠΕ70 four times in twelve and ΠΕ60 twice.
const char* const kTeacherBranches[] = {"ΠΕ70", "ΠΕ70", "ΠΕ70", "ΠΕ70", "ΠΕ60", "ΠΕ60",
                                        "ΠΕ11", "ΠΕ06", "ΠΕ08", "ΠΕ79", "ΠΕ86", "ΠΕ91"};
// The row is CardPlan's category, so the first two letters of a branch must agree with its row; a
// repeated entry is twice as likely.
const char* const kAdminBranches[4][3] = {{"ΥΕ16", "ΥΕ13", "ΥΕ16"},
                                          {"ΔΕ1", "ΔΕ1/6", "ΔΕ2"},
                                          {"ΤΕ1", "ΤΕ10", "ΤΕ1"},
                                          {"ΠΕ1", "ΠΕ5", "ΠΕ1"}};

// One service table entry and the size of its payroll file. The Greek texts are UTF-8 here and
// pass through cp() before they are stored.
struct DemoService {
    const char* title;
    const char* eapCode;
    const char* city;
    const char* treasury;
    const char* liquidator;
    const char* fileName;
    const char* debitAccount;
    const char* customerCode;
    const char* contract;
    int cards;  // 0: no payroll file
};

// A treasury office begins with the place and ends with the ordinal, because the statement's
// dateline is taken from its first word. A nonzero card count should stay at 15 or more, so that
// the index 14 case in fillParticularCases occurs.
const DemoService kTeachingServices[] = {
    {"1ο ΔΗΜ. ΣΧΟΛΕΙΟ ΑΘΗΝΩΝ", "100012345", "ΑΘΗΝΑ", "ΑΘΗΝΩΝ Α", "ΠΑΠΑΔΑΚΗΣ ΕΜΜΑΝΟΥΗΛ", "SXOL1",
     "04012345678901", "1234567", "0012", 28},
    {"5ο ΔΗΜ. ΣΧΟΛΕΙΟ ΠΕΙΡΑΙΑ", "100023456", "ΠΕΙΡΑΙΑΣ", "ΠΕΙΡΑΙΑ", "ΣΤΕΦΑΝΟΥ ΑΝΝΑ", "SXOL5PIR",
     "04012345678902", "2345678", "0013", 17},
    {"2ο ΝΗΠΙΑΓΩΓΕΙΟ ΚΗΦΙΣΙΑΣ", "100034567", "ΚΗΦΙΣΙΑ", "ΚΗΦΙΣΙΑΣ", "ΛΙΑΚΟΥ ΧΡΥΣΟΥΛΑ", "NIPKIF2",
     "04012345678903", "3456789", "0014", 0},
};
const DemoService kAdminServices[] = {
    {"ΔΙΕΥΘ. Π.Ε. Α ΑΘΗΝΑΣ", "200012345", "ΑΘΗΝΑ", "ΑΘΗΝΩΝ Α", "ΚΑΛΟΓΕΡΟΠΟΥΛΟΣ ΙΩΑΝΝΗΣ", "DIPEA",
     "04022345678901", "4567890", "0021", 24},
    {"ΓΡΑΦΕΙΟ Π.Ε. ΠΕΙΡΑΙΑ", "200023456", "ΠΕΙΡΑΙΑΣ", "ΠΕΙΡΑΙΑ", "ΜΑΥΡΙΔΟΥ ΕΙΡΗΝΗ", "GRPEPIR",
     "04022345678902", "5678901", "0022", 15},
    {"ΚΕΝΤΡΟ ΔΙΑΦΟΡ. ΑΤΤΙΚΗΣ", "200034567", "ΑΘΗΝΑ", "ΑΘΗΝΩΝ Δ", "ΡΟΥΣΣΟΣ ΠΕΤΡΟΣ", "KDAY",
     "04022345678903", "6789012", "0023", 0},
};

// The records hold CP737, where a Greek letter takes one byte. That is why cp(...)[0] is a whole
// letter, while the first byte of the UTF-8 text would be only half of one.
std::string cp(const char* utf8) { return utf8ToCp737(utf8); }

// The digit that makes `stem` + digit pass the check, found by trying the
// ten; `wanted` false gives a digit that fails it.
template <class Check>
std::string withLastDigit(const std::string& stem, Check check, bool wanted) {
    // Digits are tried upwards, so the result for a given stem is fixed: the lowest digit whose
    // check comes out as wanted.
    for (char d = '0'; d <= '9'; ++d)
        if (check(stem + d) == wanted) return stem + d;
    // Reached when none of the ten digits gives the wanted result; the string still has its full
    // length.
    return stem + '0';
}

std::string taxNumber(Dice& dice, bool valid) {
    // A first digit of 1 to 9, seven more and the check digit make nine digits, with no leading
    // zero.
    return withLastDigit(std::to_string(1 + dice.below(9)) + dice.digits(7), taxNumberValid, valid);
}

std::string amka(Dice& dice, int birthYear, bool valid) {
    // Day, month and two-digit year of birth. The day stops at 28 so that the date exists in every
    // month, February included.
    std::string date = fixedDigits(static_cast<std::uint32_t>(1 + dice.below(28)), 2) +
                       fixedDigits(static_cast<std::uint32_t>(1 + dice.below(12)), 2) +
                       fixedDigits(static_cast<std::uint32_t>(birthYear % 100), 2);
    // Six date digits, four drawn ones and the check digit give eleven.
    return withLastDigit(date + dice.digits(4), amkaValid, valid);
}

// 2 check digits + bank code (3) + branch (4) + account (16).
std::string iban(Dice& dice, bool valid) {
    static const char* const kBanks[] = {"011", "017", "014", "026"};
    // 3 + 4 + 16 = 23 digits; with the two check digits in front the stored text has 25, without
    // the country letters.
    std::string account = std::string(dice.pick(kBanks)) + dice.digits(4) + dice.digits(16);
    // Tries 00 to 99 against ibanValid instead of calculating the pair. The same loop serves a
    // wrong IBAN, which takes the first pair that fails.
    for (int check = 0; check < 100; ++check) {
        std::string text = fixedDigits(static_cast<std::uint32_t>(check), 2) + account;
        if (ibanValid(text) == valid) return text;
    }
    return "00" + account;
}

// The casts keep the brace initialisation from being rejected as narrowing. Nothing checks the
// ranges, so callers must pass a day and month that exist.
Date makeDate(int day, int month, int year) {
    return Date{static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(year)};
}

struct CardPlan {
    // Indexes the rows of kStepsPerGrade and kAdminBranches, so it must stay within 0 to 3.
    int category;  // 0 ΥΕ .. 3 ΠΕ
    bool teacher;
};

// The identity part of a made-up employee: names, numbers, address.
void fillIdentity(EmployeeRecord& c, Dice& dice, bool teacher) {
    // About 70 in 100 teachers and 55 in 100 administrative employees are women.
    bool female = dice.below(100) < (teacher ? 70 : 55);
    const Surname& surname = dice.pick(kSurnames);
    c.surname = cp(female ? surname.female : surname.male);
    // Either branch makes one draw, so the sex does not shift the draws that follow.
    c.firstName = cp(female ? dice.pick(kFemaleNames) : dice.pick(kMaleNames));
    c.fatherName = cp(dice.pick(kFatherNames));
    c.registryNumber = std::to_string(1 + dice.below(9)) + dice.digits(5);
    c.bankAccount = dice.digits(15);
    c.taxOffice = cp(dice.pick(kTaxOffices));
    c.address = cp(dice.pick(kStreets)) + " " + std::to_string(1 + dice.below(180));
    c.phone = "210" + dice.digits(7);
    c.idCardNumber = cp(dice.pick(kIdLetters)) + dice.digits(6);
}

// Grade and step, a combination the salary scale has; the first cards take
// each grade in turn so that every service shows them all. Returns the years
// of service they stand for.
int fillGradeAndStep(EmployeeRecord& c, Dice& dice, int index, const CardPlan& plan) {
    int grade = 0, steps = 0;
    // Draws again while the category lacks the grade; category 0, for example, has no Β or Α. Each
    // row has nonzero entries, so the loop can end, and `steps` is then fit to pass to below().
    do {
        grade = dice.below(6);
        steps = kStepsPerGrade[plan.category][grade];
    } while (steps == 0);
    // Index 0 asks for Α (5), index 1 for Β (4), down to index 5 for ΣΤ (0). Where the category
    // lacks that grade the drawn one stays: the first administrative card is category 0, which has
    // no Α.
    if (index < 6 && kStepsPerGrade[plan.category][5 - index] > 0) {
        grade = 5 - index;
        steps = kStepsPerGrade[plan.category][grade];
    }
    c.grade = static_cast<std::uint8_t>(cp(kGradeLetters[grade])[0]);
    // Steps count from 0, so a grade with 7 steps gives 0 to 6.
    c.scaleStep = static_cast<std::int8_t>(dice.below(steps));
    // Four years for each grade below, one for each step, and up to two more by chance: grade Α
    // (5), step 2 and a roll of 1 give 1 + 20 + 2 + 1 = 24 years.
    int yearsOfService = std::min(34, 1 + grade * 4 + c.scaleStep + dice.below(3));
    // The old scale runs the other way, from 18 for a beginner downwards: 24 years give 18 - 12 =
    // 6.
    c.oldScaleStep = static_cast<std::uint8_t>(std::max(1, 18 - yearsOfService / 2));
    return yearsOfService;
}

// The number of children: fixed on cards 6 to 12 so that every service has
// 0 to 6, made up on the others.
std::int8_t childrenOf(Dice& dice, int index) {
    static const int kFixed[] = {1, 2, 3, 4, 0, 5, 6};  // cards 6..12 (index 5..11)
    // Drawn even for the cards with a fixed number, so editing kFixed leaves the later draws as
    // they were. With the zeros that below(5) adds, nearly half of the drawn cards have no
    // children.
    int made = dice.below(100) < 35 ? 0 : dice.below(5);
    return static_cast<std::int8_t>(index >= 5 && index <= 11 ? kFixed[index - 5] : made);
}

// Deductions, insurance and funds. The first two cards are long-serving
// (grades Α and Β): card 1 has package 103, card 2 the pre-2011 package
// 50106, card 6 package 105.
void fillDeductions(EmployeeRecord& c, Dice& dice, int index, int startYear) {
    // Weighted by repetition: category 0 comes up four times in eleven, category 1 twice, the
    // others once each.
    static const std::uint8_t kDeductionCategories[] = {0, 0, 0, 0, 1, 1, 2, 3, 5, 4, 6};
    c.deductionCategory = dice.pick(kDeductionCategories);
    c.ikaInsured = true;
    static const std::uint16_t kPackages[] = {50106, 50106, 50106, 101, 103, 105};
    // Whoever started in 2011 or later gets 101 without a draw. The lines below then overrule the
    // result for particular cards, so they must stay after this one.
    c.insurancePackageCode = startYear >= 2011 ? 101 : dice.pick(kPackages);
    if (index == 0) c.insurancePackageCode = 103;
    // This card's grade is Β, so it stands for at least 1 + 16 = 17 years; in school year 2024 it
    // started in 2007 or earlier and gets 50106.
    if (index == 1) c.insurancePackageCode = startYear >= 2011 ? 101 : 50106;
    if (index == 5) c.insurancePackageCode = 105;
    c.teaxMember = dice.below(100) < 40;
    // Amounts are given only to cards that are not members, and to about 30 in 100 of those.
    if (!c.teaxMember && dice.below(100) < 30) c.teaxAmounts = {12.50, 8.00};
}

// The particular cases, spread by the card's index so that every service
// shows them.
void fillParticularCases(EmployeeRecord& c, int index, const CardPlan& plan, int schoolYear) {
    // Replaces dates, package, grade and steps that makeCard has already filled in, so this
    // function has to run after fillGradeAndStep and fillDeductions.
    if (index == 2) {  // a substitute on the school year, part time
        c.serviceStartDate = makeDate(1, 9, schoolYear);
        c.serviceEndDate = makeDate(21, 6, schoolYear + 1);
        c.workHours = plan.teacher ? 14.0 : 4.0;
        c.insurancePackageCode = 101;
        c.grade = static_cast<std::uint8_t>(cp("Ε")[0]);
        c.scaleStep = 0;
        // The value fillGradeAndStep gives for a single year of service: 18 - 1 / 2 = 18.
        c.oldScaleStep = 18;
    }
    // Overrules the category drawn in fillDeductions, so that category and amount appear on the
    // same card.
    if (index == 4) {  // an engineer's fund member
        c.deductionCategory = 3;
        c.tsmedeAmount = 183.40;
    }
    if (index == 6) c.workHours = plan.teacher ? 18.5 : 6.0;
    if (index == 7) c.specialCase = cp("κ")[0];
    if (index == 9) c.specialCase = cp("Τ")[0];
    if (index == 11) c.reducedContrib12m = true;
    if (index == 12) c.positionAllowance = 250.00;
    if (index % 7 == 1) c.remoteAreaAllowance = 100.00;
    if (!plan.teacher && plan.category == 0 && index % 2 == 0) c.unhealthyAllowance = 30.00;
    // Indexes 3, 13 and 23 are odd and get -120.00; 8 and 18 are even and get 80.00, so both signs
    // appear.
    if (index % 5 == 3) c.reductionDifference = index % 2 ? -120.00 : 80.00;
    if (index % 6 == 4) c.postalSavingsInstalment = 85.30;
    if (index % 8 == 5) c.depositsLoansInstalment = 142.75;
    if (index == 14) c.undulyPaidRecovery = 40.00;
    // Indexes 2, 11, 20: the first of them is also the part-time substitute. The remainders differ
    // from line to line so that most cases fall on different cards.
    if (index % 9 == 2) c.fixedTax = 55.00;
    if (index % 4 == 0) c.targetIncentivePct = 10;
}

// One made-up employee. `index` runs over the service's cards.
EmployeeRecord makeCard(Dice& dice, int sequence, int index, const CardPlan& plan, int schoolYear) {
    EmployeeRecord c;
    c.amtNumber = static_cast<std::uint16_t>(sequence);
    fillIdentity(c, dice, plan.teacher);
    int yearsOfService = fillGradeAndStep(c, dice, index, plan);
    // With 24 years of service in school year 2024 the start year is 2000.
    int startYear = schoolYear - yearsOfService;
    // A teacher in category 2 has the one branch ΤΕ16; the others draw from the ΠΕ table.
    if (plan.teacher)
        c.branch = cp(plan.category == 2 ? "ΤΕ16" : dice.pick(kTeacherBranches));
    else
        c.branch = cp(kAdminBranches[plan.category][dice.below(3)]);

    // Makes the employee 23 to 28 years old at the start: 2000 gives a birth year from 1972 to
    // 1977.
    int birthYear = startYear - 23 - dice.below(6);
    c.serviceStartDate = makeDate(1, plan.teacher ? 9 : 1 + dice.below(12), startYear);
    // 30 June of the year of the 67th birthday, but at least three years after the school year, so
    // that a made-up employee is not already retired.
    c.serviceEndDate = makeDate(30, 6, std::max(birthYear + 67, schoolYear + 3));  // retirement

    // Cards 4, 9 and 14 carry a wrong check digit for the identifier checks.
    c.taxNumber = taxNumber(dice, index != 3);
    c.amka = amka(dice, birthYear, index != 8);
    c.iban = iban(dice, index != 13);

    c.children = childrenOf(dice, index);
    // Needs the start year, because the insurance package depends on whether it falls before 2011.
    fillDeductions(c, dice, index, startYear);
    c.mtpyMember = plan.teacher && dice.below(100) < 60;
    // Comes after the general values it overrules and before the old scheme's amounts, which look
    // at the allowances it sets.
    fillParticularCases(c, index, plan, schoolYear);

    // The earlier pay scheme's amounts (items 1, 3, 2, 7, 8, 5, 6).
    c.oldSchemeAmounts[0] = c.children > 0 ? 18.00 * c.children : 0;
    // Follows the position allowance, so the old amount appears just on the cards that have the
    // new one; the next line does the same for the remote area allowance.
    c.oldSchemeAmounts[3] = c.positionAllowance > 0 ? 176.00 : 0;
    c.oldSchemeAmounts[5] = c.remoteAreaAllowance > 0 ? 88.00 : 0;
    c.oldSchemeAmounts[6] = plan.teacher ? 44.00 : 0;
    c.oldSchemeAmount9 = plan.teacher ? 0 : 35.22;
    return c;
}

// January to March: the months the year before is still worked on.
constexpr int kLastMonthOfYearEndWork = 3;

// One period of a card as its run computes it; nothing when nothing is paid.
void paidPeriod(RegistryRecord& record, const EmployeeRecord& card, bool teacher, int year, int month, RunKind kind,
                int bonusKind) {
    RunOptions options;
    options.payrollMonth = static_cast<std::uint16_t>(month);
    options.payrollYear = year;
    options.staffCategory = teacher ? StaffCategory::teachers : StaffCategory::administrative;
    applyRunsMenuDefaults(options);
    if (kind == RunKind::bonus) options.bonusKind = bonusKind;
    RunContext run = setUpRun(kind, options);
    BatchQuestions answers;
    PayResult pay = computeForRun(card, run, answers);
    if (pay.items[15] <= 0) return;
    RegistrySlot& slot = record.slot(kind == RunKind::bonus ? 12 + bonusKind : month);
    slot.quantity = slotQuantity(pay.daysWorked);
    slot.amounts = pay.items;
}

// The registry of a card as the regular runs of the months before `today`
// in its year would have left it.
RegistryRecord paidMonths(const EmployeeRecord& card, bool teacher, Date today) {
    RegistryRecord record;
    if (card.isDeleted()) return record;
    for (int month = 1; month < today.month; ++month)
        paidPeriod(record, card, teacher, today.year, month, RunKind::regular, 0);
    return record;
}

// The bonuses of a whole year and the month each is paid in.
struct DemoBonus {
    int bonusKind;
    int month;
};
constexpr DemoBonus kYearBonuses[] = {{1, 4}, {3, 7}, {2, 12}};  // Easter, leave allowance, Christmas

// A whole year as its runs would have left it: the twelve months and the
// three bonuses.
RegistryRecord paidYear(const EmployeeRecord& card, bool teacher, int year) {
    RegistryRecord record;
    for (int month = 1; month <= 12; ++month) paidPeriod(record, card, teacher, year, month, RunKind::regular, 0);
    for (const DemoBonus& bonus : kYearBonuses)
        paidPeriod(record, card, teacher, year, bonus.month, RunKind::bonus, bonus.bonusKind);
    return record;
}

// Each month of the year was recorded by its run, which kept the cards it
// paid: the month check then names what changed on a card since December.
void writePaidCardsOfTheYear(const std::string& base, const std::vector<EmployeeRecord>& cards, int year) {
    std::string payroll;
    for (const EmployeeRecord& card : cards) {
        const auto bytes = card.encoded();
        payroll.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    makeYearFolder(year);
    for (int month = 1; month <= 12; ++month) {
        const std::string name = paidCardsFileName(base, year, month);
        replaceWholeFile(resolveDosPath(name), payroll, cp737ToUtf8(name));
    }
}

// Early in a year the work of the year before is still to do (its tax file,
// its certificates, January against December): the demo then holds that
// year closed and kept, every card live in it.
void writeKeptYear(const std::string& base, std::vector<EmployeeRecord> cards, bool teacher, int year) {
    std::string payroll, registry;
    std::uint16_t order = 0;
    for (EmployeeRecord& card : cards) {
        card.statementOrder = ++order;
        card.unpaidLeave = false;
        const auto bytes = card.encoded();
        payroll.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::vector<std::uint8_t> record(RegistryRecord::kSize);
        paidYear(card, teacher, year).encode(record.data());
        registry.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    makeYearFolder(year);
    for (const auto& [name, bytes] : {std::pair{keptPayrollFileName(base, year), payroll},
                                      std::pair{keptRegistryFileName(base, year), registry}})
        replaceWholeFile(resolveDosPath(name), bytes, cp737ToUtf8(name));
    writePaidCardsOfTheYear(base, cards, year);
}

// Early in a year the first service of each staff category has the year
// before closed and kept; the second still holds it open, whole, for the
// closing to be tried on.
enum class YearBefore { none, kept, open };

void writeServiceFiles(const DemoService& service, bool teacher, unsigned salt, Date today, int schoolYear,
                       YearBefore yearBefore) {
    std::string base = service.fileName;
    createServiceFiles(base);
    PayrollFile payroll = PayrollFile::open(base);
    RegistryFile registry = RegistryFile::open(base);
    Dice dice(salt);
    int deletedIndex = service.cards - 2;
    std::uint16_t order = 0;
    std::vector<EmployeeRecord> cards;
    for (int index = 0; index < service.cards; ++index) {
        CardPlan plan{teacher ? (index % 11 == 10 ? 2 : 3) : index % 4, teacher};
        EmployeeRecord card = makeCard(dice, index + 1, index, plan, schoolYear);
        card.statementOrder = index == deletedIndex ? 0 : ++order;
        // Unpaid leave leaves a negative payable, which stops a statement;
        // keep the case on the deleted card so that the demo's runs go through.
        if (index == deletedIndex) card.unpaidLeave = true;
        payroll.appendCard(card);
        registry.appendEmpty();
        registry.write(index, yearBefore == YearBefore::open && !card.isDeleted()
                                  ? paidYear(card, teacher, today.year - 1)
                                  : paidMonths(card, teacher, today));
        cards.push_back(card);
    }
    if (yearBefore == YearBefore::kept) writeKeptYear(base, cards, teacher, today.year - 1);
    if (yearBefore == YearBefore::open) writePaidCardsOfTheYear(base, cards, today.year - 1);
}

void writeDataDirectory(const fs::path& root, const char* name, const DemoService* services, std::size_t count,
                        bool teacher, Date today, int schoolYear) {
    fs::create_directories(root / name / "MHTR");
    fs::create_directories(root / name / "PRINTS");
    changeDirectoryOrStop(name);
    ServiceTable table;
    for (std::size_t i = 0; i < count; ++i) {
        const DemoService& s = services[i];
        ServiceRecord r;
        r.title = cp(s.title);
        r.eapCode = s.eapCode;
        r.city = cp(s.city);
        r.treasuryOffice = cp(s.treasury);
        r.liquidatorName = cp(s.liquidator);
        r.fileName = s.fileName;
        r.debitAccount = s.debitAccount;
        r.customerCode = s.customerCode;
        r.contractNumber = s.contract;
        appendService(table, r);
        const bool yearEndWork = today.month <= kLastMonthOfYearEndWork;
        const YearBefore yearBefore = !yearEndWork ? YearBefore::none : i == 0 ? YearBefore::kept : YearBefore::open;
        if (s.cards > 0)
            writeServiceFiles(s, teacher, static_cast<unsigned>(i + 1 + (teacher ? 0 : 10)), today, schoolYear,
                              yearBefore);
    }
    returnToStartDirectory();
}

}  // namespace

// Refuses a directory that already has a service table, then writes the configuration, sets the
// start directory and settings, and fills both data directories. Failures come back as exit codes:
// a ProgramStop's own code, or kAccessDenied for a filesystem error.
int runDemoCommand(int argc, char** argv) {
    if (argc != 2) {
        std::fputs(commandUsage("demo").c_str(), stderr);
        return kExitUsage;
    }
    fs::path root = argv[1];
    try {
        // With an error code exists() does not throw; a path that cannot be examined counts as
        // absent here, and the trouble appears when the directories are created. One of the two
        // service files is enough to refuse.
        std::error_code ec;
        if (fs::exists(root / "anapl" / kServiceFileName, ec) || fs::exists(root / "danapl" / kServiceFileName, ec)) {
            std::fprintf(stderr, "misthos demo: %s already holds an installation; give an empty directory\n",
                         root.c_str());
            return kExitUsage;
        }
        fs::create_directories(root / "xml");
        fs::create_directories(root / "euro");  // bank files when no diskette drive is configured
        {
            std::ofstream toml(root / kConfigFileName, std::ios::binary);
            toml << defaultConfigText();
            if (!toml) stopWithIoError(kDiskFull, (root / kConfigFileName).string());
        }
        setStartDirectory(root);
        // The store and pay code below works with these settings, so they must be set before the
        // first data directory is written.
        setConfig(Config::defaults());
        Date today = systemDate();
        // A school year carries the year of its September: November 2024 and March 2025 both give
        // 2024.
        int schoolYear = today.month >= 9 ? today.year : today.year - 1;
        writeDataDirectory(startDirectory(), "anapl", kTeachingServices, std::size(kTeachingServices), true, today,
                           schoolYear);
        writeDataDirectory(startDirectory(), "danapl", kAdminServices, std::size(kAdminServices), false, today,
                           schoolYear);
    } catch (const ProgramStop& stop) {
        // Exit messages are kept in CP737 and converted for the terminal.
        std::fprintf(stderr, "misthos demo: %s%s%s\n", cp737ToUtf8(exitMessage(stop.code, stop.ioError)).c_str(),
                     stop.detail.empty() ? "" : ": ", stop.detail.c_str());
        return stop.code;
    } catch (const fs::filesystem_error& error) {
        std::fprintf(stderr, "misthos demo: %s\n", error.what());
        return kAccessDenied;
    }
    return kExitNormal;
}

}  // namespace misthos
