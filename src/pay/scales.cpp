/*
 * Computes the earnings items of one employee under two pay schemes. The new scheme looks up the
 * basic salary in a table built once from factors and adjusts it by the card's transitional
 * difference; the old one derives it from a dated starting salary, the parsed branch and the step.
 * Rules that change with time are tables of start dates read at the run's reference date. Both
 * schemes fill the items first, then scale allowances by the days asked, then apply the quarterly
 * rule, and both can end the program on a card they cannot read.
 */
#include "pay/scales.h"

#include <charconv>
#include <string>

#include "pay/dated_values.h"
#include "pay/questions.h"
#include "pay/run_context.h"
#include "platform/cp737.h"
#include "platform/failure.h"
#include "store/employee_record.h"
#include "util/amounts.h"

namespace misthos {

namespace {

// Card texts are CP737 bytes, so letters are converted once to a char and compared byte by byte.
char cp737Char(char32_t letter) { return static_cast<char>(unicodeToCp737(letter)); }

// ---- New scale ----------------------------------------------------------------

constexpr double kScaleStart = 780;  // ΥΕ/ΣΤ/0
// First step of ΣΤ in each category from ΥΕ/ΣΤ/0.
constexpr double kCategoryFactor[kScaleCategories] = {1.0, 1.1, 1.33, 1.4};
// First step of each grade from the first step of the grade below (ΣΤ has none).
constexpr double kGradeFactor[kScaleGrades] = {1.0, 1.1, 1.15, 1.15, 1.2, 1.1};
// Applied to the step before it, already rounded: ΥΕ/Ε starts at 858 and its next step is 875.16,
// kept as 875.
constexpr double kStepFactor = 1.02;
// Steps filled per grade ΣΤ, Ε, Δ, Γ, Β, Α.
constexpr int kFilledSteps[kScaleCategories][kScaleGrades] = {
    {1, 6, 7, 9, 0, 0},  // ΥΕ
    {1, 4, 5, 6, 7, 0},  // ΔΕ
    {1, 3, 4, 5, 9, 7},  // ΤΕ
    {1, 3, 4, 5, 9, 8},  // ΠΕ
};

// ---- Transitional difference, by phase ----------------------------------------

// The share of the difference that still reduces the raise: d x numerator / denominator.
struct Share {
    // Kept as two integers so that shareOf multiplies before it divides and a third is not rounded
    // early.
    int numerator;
    int denominator;
};
constexpr Share kNone{0, 1};
// d < -100: two thirds from 1/11/2011, one third from 1/11/2012, nothing from 1/11/2013.
constexpr DatedValue<Share> kLargeRaiseShare[] = {
    {firstOf(11, 2011), {2, 3}}, {firstOf(11, 2012), {1, 3}}, {firstOf(11, 2013), kNone}};
// -100 <= d < -50: half from 1/11/2011, nothing from 1/11/2012.
constexpr DatedValue<Share> kSmallRaiseShare[] = {{firstOf(11, 2011), {1, 2}}, {firstOf(11, 2012), kNone}};
// d > 0 (item 3): all from 1/11/2011, half from 1/11/2012, nothing from 1/11/2013.
constexpr DatedValue<Share> kReductionShare[] = {
    {firstOf(11, 2011), {1, 1}}, {firstOf(11, 2012), {1, 2}}, {firstOf(11, 2013), kNone}};

// d is a double, so no integer division takes place: -120 with {2, 3} gives -240 / 3 = -80.00. The
// sign of d is kept.
double shareOf(double d, Share share) {
    if (share.numerator == 0) return 0;
    return roundCents(d * share.numerator / share.denominator);
}

// ---- Old scheme ---------------------------------------------------------------

constexpr DatedValue<int> kStartingSalary[] = {
    {firstOf(1, 2004), 590}, {firstOf(1, 2005), 611}, {firstOf(1, 2006), 629}, {firstOf(1, 2007), 651}};
// The increment is rounded to whole euros before use: 651 x 0.0424 = 27.60 becomes 28 per step.
constexpr double kStepIncrement = 0.0424;
// This table and the additions below are indexed by OldBranch::categoryIndex, so both need the
// fifth entry for ΤΕ/ΠΕ with number 0.
constexpr double kOldCategoryFactor[5] = {1.00, 1.17, 1.31, 1.37, 1.17};
constexpr int kOldCategoryAddition[5] = {29, 32, 45, 50, 40};
constexpr int kTeachersAddition = 50;

// The 2008 raises: 0 none (and no addition), 1 the first, 2 both.
constexpr DatedValue<int> kRaisePhase[] = {{firstOf(1, 2008), 1}, {firstOf(10, 2008), 2}};
// The 2010 cuts: 1 x 0.88, 2 then x 0.92.
constexpr DatedValue<int> kCutPhase[] = {{firstOf(1, 2010), 1}, {firstOf(6, 2010), 2}};

// The 2010 cuts are already in these amounts (355.91 x 0.88 = 313.20, then x 0.92 = 288.14), so
// they must not go through cut2010 again. April 2010 has a lower amount of its own for that month
// only.
constexpr DatedValue<double> kTeachersAllowance[] = {
    {firstOf(1, 2004), 302.00}, {firstOf(1, 2005), 310.76}, {firstOf(1, 2006), 321.64},
    {firstOf(1, 2007), 331.93}, {firstOf(1, 2008), 341.56}, {firstOf(1, 2009), 355.91},
    {firstOf(1, 2010), 313.20}, {firstOf(4, 2010), 237.18}, {firstOf(5, 2010), 313.20},
    {firstOf(6, 2010), 288.14}};
// The cuts are included here too: 105.00 x 0.88 = 92.40, then x 0.92 = 85.01.
constexpr DatedValue<double> kPreparationAllowance[] = {
    {firstOf(1, 2007), 17.50}, {firstOf(7, 2007), 35.00}, {firstOf(1, 2008), 70.00},
    {firstOf(1, 2009), 105.00}, {firstOf(1, 2010), 92.40}, {firstOf(4, 2010), 67.20},
    {firstOf(5, 2010), 92.40}, {firstOf(6, 2010), 85.01}};

// The incentive by old category index, before 1/1/2008 and from then on.
struct IncentiveAmounts {
    int before2008;
    int from2008;
};
// Full amounts; incentive() pays half of them.
constexpr IncentiveAmounts kIncentive[5] = {{86, 57}, {96, 64}, {135, 90}, {150, 100}, {120, 80}};
constexpr IncentiveAmounts kTeachersIncentive = {150, 100};
constexpr int kIncentiveStepAddition = 10;
// Which amount of the incentive applies: 1 the amounts from 2008.
constexpr DatedValue<int> kIncentivePeriod[] = {{firstOf(1, 2008), 1}};

bool isTeacher(StaffCategory staffCategory) { return staffCategory == StaffCategory::teachers; }

// A branch number as Val reads it: an optional sign and digits, nothing else.
bool parseBranchNumber(std::string_view text, int& number) {
    // On failure number is left as it was. "70" gives 70 and "-5" gives -5, while "+", "7Α" and
    // "40000" are refused.
    if (text.empty()) return false;
    std::size_t start = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (start == text.size()) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // The sign is skipped because from_chars does not accept a plus. The limit applies to the
    // digits alone, so -32768 is refused as well.
    long value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 32767) return false;
    number = int(text[0] == '-' ? -value : value);
    return true;
}

// Removes spaces only, no other white space. The result points into the caller's text and copies
// nothing.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

// ---- New scheme ----------------------------------------------------------------

NewScaleTable buildNewScale() {
    // Value-initialised to zeros, which is what makes a step beyond the filled ones pay nothing.
    NewScaleTable table{};
    for (int category = 0; category < kScaleCategories; ++category) {
        double first = roundUnits(kScaleStart * kCategoryFactor[category]);
        for (int grade = 0; grade < kScaleGrades; ++grade) {
            // Each grade builds on the rounded start of the grade below. For ΠΕ this runs 1092,
            // 1201, 1381, 1588; rounding only at the end would give 1589.
            if (grade > 0) first = roundUnits(first * kGradeFactor[grade]);
            // Steps grow in their own variable, so the next grade starts from this grade's first
            // step and not from its last.
            double step = first;
            for (int s = 0; s < kFilledSteps[category][grade]; ++s) {
                if (s > 0) step = roundUnits(step * kStepFactor);
                table[std::size_t(category)][std::size_t(grade)][std::size_t(s)] = step;
            }
        }
    }
    return table;
}

// Built on the first call. The reference stays valid to the end of the program, so a RunContext
// can hold a pointer to it.
const NewScaleTable& standardNewScale() {
    static const NewScaleTable table = buildNewScale();
    return table;
}

int newSchemeCategory(std::string_view branch) {
    static const std::string kPrefixes[kScaleCategories] = {"ΥΕ"_cp, "ΔΕ"_cp, "ΤΕ"_cp, "ΠΕ"_cp};
    // A Greek letter is one byte in CP737, so the two-letter code is exactly two bytes.
    if (branch.size() < 2) return -1;
    for (int i = 0; i < kScaleCategories; ++i)
        if (branch.substr(0, 2) == kPrefixes[i]) return i;
    return -1;
}

int newSchemeGrade(std::uint8_t grade) {
    // The order gives the grade index used by kGradeFactor and kFilledSteps. ΣΤ is recognised by
    // its first letter alone.
    static const char kGrades[kScaleGrades] = {cp737Char(U'Σ'), cp737Char(U'Ε'), cp737Char(U'Δ'),
                                                cp737Char(U'Γ'), cp737Char(U'Β'), cp737Char(U'Α')};
    for (int i = 0; i < kScaleGrades; ++i)
        if (static_cast<char>(grade) == kGrades[i]) return i;
    return -1;
}

double transitionalAdjustment(double d, Date referenceDate) {
    // The larger raises are tested first, which leaves -100 to just under -50 for the next line.
    // With d = -120 the result is -80 from 1/11/2011 and -40 a year later; exactly -100 takes
    // half, -50.
    if (d < -100) return shareOf(d, valueOn(kLargeRaiseShare, referenceDate, kNone));
    if (d < -50) return shareOf(d, valueOn(kSmallRaiseShare, referenceDate, kNone));
    return 0;
}

double reductionDifferenceItem(double d, Date referenceDate) {
    // Negative differences are left to transitionalAdjustment, so one d never affects both items.
    // With d = 60 the item is 60, then 30, then 0.
    if (d <= 0) return 0;
    return shareOf(d, valueOn(kReductionShare, referenceDate, kNone));
}

double familyAllowance(int children) {
    static constexpr double kByChildren[] = {0, 50, 70, 120, 170};
    if (children <= 0) return 0;
    if (children <= 4) return kByChildren[children];
    // Continues the table without a jump: the formula also gives 170 for four children, and 240
    // for five.
    return 70.0 * children - 110;
}

void applyAllowanceDays(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayItems& items) {
    static const char kAskDays = cp737Char(U'κ');
    // Without the mark on the card, or with allowances taken whole, no question is asked and the
    // items stay as they are.
    if (run.allowancesWhole || card.specialCase != kAskDays) return;
    Question question{QuestionKind::allowanceDays, &card, 30, 5};
    double days = questions.ask(question);
    // 15 days turn an allowance of 100 into 50. It scales whatever is in the items now, so it must
    // run once, after they are filled.
    for (int i : {item::kIncentive, item::kRemoteArea, item::kSpecialFee, item::kUnhealthy})
        items[std::size_t(i)] = items[std::size_t(i)] * days / 30;
}

void applyQuarterlyEarnings(const RunContext& run, PayItems& items) {
    if (!run.quarterlyEarnings) return;
    // Relies on these items having consecutive numbers, 2 to 10. The incentive is item 12 and is
    // cleared by itself, leaving item 11 untouched.
    for (int i = item::kPostgraduate; i <= item::kTeachersAllowance; ++i) items[std::size_t(i)] = 0;
    items[item::kIncentive] = 0;
}

void newSchemeEarnings(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayItems& items) {
    int category = newSchemeCategory(card.branch);
    // The branch is checked before the grade, so a card with both unknown ends with the branch's
    // exit code.
    if (category < 0) stopProgram(kExitUnknownBranch);
    int grade = newSchemeGrade(card.grade);
    if (grade < 0) stopProgram(kExitUnknownGrade);
    // A step beyond the grade's filled steps (or outside the table) pays nothing.
    int step = card.scaleStep;
    double basic = (step >= 0 && step < kScaleSteps)
                       ? (*run.newScale)[std::size_t(category)][std::size_t(grade)][std::size_t(step)]
                       : 0;
    double d = card.reductionDifference;
    // The adjustment is zero or negative here: ΠΕ/Γ step 0 with d = -120 on 1/12/2011 gives 1588 -
    // 80 = 1508.
    items[item::kBasicSalary] = roundCents(basic + transitionalAdjustment(d, run.referenceDate));
    items[item::kFamilyAllowance] = familyAllowance(card.children);
    items[item::kPostgraduate] = 0;
    items[item::kReductionDifference] = reductionDifferenceItem(d, run.referenceDate);
    items[item::kHolidayBonus] = 0;
    items[item::kRemoteArea] = card.remoteAreaAllowance;
    items[item::kUnhealthy] = card.unhealthyAllowance;
    items[item::kPosition] = card.positionAllowance;
    items[item::kStaffing] = 0;
    items[item::kSpecialFee] = 0;
    items[item::kTeachersAllowance] = 0;
    items[item::kIncentive] = 0;
    // The days come before the quarterly rule, so the question is still asked in a quarterly run
    // even though the scaled items then become 0.
    applyAllowanceDays(card, run, questions, items);
    applyQuarterlyEarnings(run, items);
}

// ---- Old scheme ------------------------------------------------------------------

bool branchKnownToScales(std::string_view branch) {
    // Parsing without fatal lets the caller test a card without ending the program. A branch with
    // no number passes, because the parser supplies one.
    return newSchemeCategory(branch) >= 0 && !parseOldBranch(branch, false).invalidNumber;
}

bool gradeKnownToScales(std::uint8_t grade) { return newSchemeGrade(grade) >= 0; }

int stepsOfGrade(std::string_view branch, std::uint8_t grade) {
    const int category = newSchemeCategory(branch), index = newSchemeGrade(grade);
    // Also 0 for a known category and grade with no filled steps, such as ΥΕ/Β.
    return category < 0 || index < 0 ? 0 : kFilledSteps[category][index];
}

OldBranch parseOldBranch(std::string_view branch, bool fatal) {
    static const std::string kCategoryCodes[4] = {"ΥΕ"_cp, "ΔΕ"_cp, "ΤΕ"_cp, "ΠΕ"_cp};
    // The cut comes before the search for the slash, so a slash beyond the sixth character is not
    // seen.
    branch = branch.substr(0, 6);
    std::string_view proper = branch;
    char stepStartCode = 0;
    if (std::size_t slash = branch.find('/'); slash != std::string_view::npos) {
        proper = branch.substr(0, slash);
        if (slash + 1 < branch.size()) stepStartCode = branch[slash + 1];
    }
    proper = trimBlanks(proper);
    std::string_view code = proper.substr(0, 2);
    std::string_view numberText = trimBlanks(proper.substr(code.size()));
    // 2 matches none of the special numbers below, so a bare code such as "ΠΕ" gets the plain
    // values of its category.
    if (numberText.empty()) numberText = "2";

    OldBranch result;
    int number = -1;  // an invalid number matches none of the numbers below
    if (!parseBranchNumber(numberText, number)) {
        if (fatal) stopProgram(kExitUnknownBranch);
        result.invalidNumber = true;
        number = -1;
    }
    // A code that matches none of the four keeps the defaults of OldBranch, category index 3 and
    // starting step 18; this function does not stop for it.
    if (code == kCategoryCodes[0]) {
        result.categoryIndex = 0;
    } else if (code == kCategoryCodes[1]) {
        result.categoryIndex = 1;
        if (number == 1) {
            result.startingStep = 17;
            result.de1 = true;
        }
    } else if (code == kCategoryCodes[2]) {
        result.categoryIndex = 2;
        // Number 0 moves ΤΕ, and likewise ΠΕ below, to the fifth entry of the old category tables.
        if (number == 0) {
            result.categoryIndex = 4;
            result.startingStep = 17;
        }
    } else if (code == kCategoryCodes[3]) {
        result.categoryIndex = 3;
        if (number == 8 || number == 12 || number == 14) result.startingStep = 17;
        if (number == 0) {
            result.categoryIndex = 4;
            result.startingStep = 17;
        }
    }
    // Read last so that the code after the slash overrides the number's rule: "ΔΕ1/6" first gets
    // step 17 from the 1, then 16 from the 6, and keeps de1.
    if (stepStartCode == '4') result.startingStep = 18;
    if (stepStartCode == '5') result.startingStep = 17;
    if (stepStartCode == '6') result.startingStep = 16;
    return result;
}

double oldBaseSalary(int step, const OldBranch& branch, StaffCategory staffCategory, Date referenceDate) {
    double s0 = valueOn(kStartingSalary, referenceDate, 0);
    double increment = roundUnits(s0 * kStepIncrement);
    // Lower step numbers pay more. In 2007, step 17 of ΠΕ gives 651 + 28 = 679, then 679 x 1.37 =
    // 930.23, rounded to 930.
    double v = s0 + (18 - step) * increment;
    double b = roundUnits(v * kOldCategoryFactor[branch.categoryIndex]);
    int phase = valueOn(kRaisePhase, referenceDate, 0);
    if (phase == 0) return b;
    // The fixed addition enters before the raises, so they are computed on it too.
    int addition = (isTeacher(staffCategory) || branch.de1) ? kTeachersAddition
                                                            : kOldCategoryAddition[branch.categoryIndex];
    double s = b + addition;
    double result = s + roundUnits(s * 2.5 / 100);
    // Both raises are taken on s, not one on top of the other. A ΠΕ teacher at step 18 in October
    // 2008 has 892 + 50 = 942, then + 24 + 19 = 985.
    if (phase >= 2) result += roundUnits(s * 2 / 100);
    return result;
}

double cut2010(double x, Date referenceDate) {
    int phase = valueOn(kCutPhase, referenceDate, 0);
    // Phase 2 takes both cuts in turn, with the first result rounded before the second: 100
    // becomes 88.00, then 80.96.
    if (phase >= 1) x = roundCents(x * 0.88);
    if (phase >= 2) x = roundCents(x * 0.92);
    return x;
}

double teachersAllowance(Date referenceDate) { return roundCents(valueOn(kTeachersAllowance, referenceDate, 0.0)); }

double preparationAllowance(Date referenceDate) { return valueOn(kPreparationAllowance, referenceDate, 0.0); }

double incentive(const OldBranch& branch, int oldScaleStep, StaffCategory staffCategory, Date referenceDate) {
    bool from2008 = valueOn(kIncentivePeriod, referenceDate, 0) == 1;
    double amount;
    if (isTeacher(staffCategory)) {
        amount = from2008 ? kTeachersIncentive.from2008 : kTeachersIncentive.before2008;
    } else {
        const IncentiveAmounts& amounts = kIncentive[branch.categoryIndex];
        amount = from2008 ? amounts.from2008 : amounts.before2008;
        // ΥΕ and ΔΕ staff thirteen or more steps up from their starting step get the addition. For
        // ΔΕ starting at 18, step 5 qualifies: before 2008, (96 + 10) / 2 = 53.
        if (branch.categoryIndex <= 1 && oldScaleStep <= branch.startingStep - 13) amount += kIncentiveStepAddition;
    }
    return roundCents(roundCents(amount / 2));
}

void oldSchemeEarnings(const EmployeeRecord& card, const RunContext& run, Questions& questions, PayItems& items) {
    const Date at = run.referenceDate;
    const bool teacher = isTeacher(run.staffCategory);
    OldBranch branch = parseOldBranch(card.branch, true);
    // These amounts are not stored in item order: old[1] feeds item 3 and old[2] item 2, so each
    // index must be matched by hand.
    const auto& old = card.oldSchemeAmounts;
    // Not passed through cut2010, and neither are the family and postgraduate amounts.
    items[item::kBasicSalary] = oldBaseSalary(card.oldScaleStep, branch, run.staffCategory, at);
    items[item::kFamilyAllowance] = old[0];
    items[item::kPostgraduate] = old[2];
    items[item::kReductionDifference] = cut2010(old[1], at);
    items[item::kHolidayBonus] = teacher ? preparationAllowance(at) : 0;
    items[item::kRemoteArea] = cut2010(old[5], at);
    // The cut applies to teachers only here; other staff keep the card's amount in full.
    items[item::kUnhealthy] = teacher ? cut2010(old[6], at) : old[6];
    items[item::kPosition] = cut2010(old[3], at);
    items[item::kStaffing] = cut2010(old[4], at);
    items[item::kSpecialFee] = roundCents(cut2010(card.oldSchemeAmount9, at));
    items[item::kTeachersAllowance] = teacher ? teachersAllowance(at) : 0;
    items[item::kIncentive] = incentive(branch, card.oldScaleStep, run.staffCategory, at);
    // Runs on amounts already cut, so the days scale what is left after the 2010 rules.
    applyAllowanceDays(card, run, questions, items);
    applyQuarterlyEarnings(run, items);
}

}  // namespace misthos
