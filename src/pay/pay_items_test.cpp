/*
 * Checks the numbering of the pay items and the tables built from it: names, codes, headings and
 * export codes. Most tests load a fresh set of tables for one staff category and two flags, then
 * compare single entries by item number. The loaded tables hold CP737 text, so expected Greek is
 * converted first, while the bare catalogue's headings are compared with unconverted literals.
 */
#include "pay/pay_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/cp737.h"

namespace misthos {
namespace {

TEST(PayItemNames, EachItemHasOneNameAndTheHeadingOfItsColumn) {
    using namespace item;
    // The array has kPayItemCount places, so a constant missing from this list leaves a zero at
    // the end and the comparison fails.
    std::array<int, kPayItemCount> named = {
        kBasicSalary, kFamilyAllowance, kPostgraduate, kReductionDifference, kHolidayBonus, kRemoteArea,
        kUnhealthy, kPosition, kStaffing, kSpecialFee, kTeachersAllowance, kPartialSum, kIncentive,
        kEmployerInsurance, kEmployerFunds, kGross, kIncomeTax, kShareFund, kTeax, kUnionFee, kFundPension,
        kFundSpecial, kEmploymentFund, kFundLumpSum, kFundHealth, kFundSupplementary, kUndulyPaid, kStrike,
        kPostalSavingsLoan, kDepositsLoansLoan, kProvidentFund, kDeductionsTotal, kNet, kInsuranceEmployer,
        kInsuranceEmployee, kInsuranceTotal, kPayable, kFirstHalf, kSecondHalf};
    // After sorting, the constants must read 0, 1, 2 and so on. Two items sharing number 5 would
    // give 5, 5 where 5, 6 is expected.
    std::sort(named.begin(), named.end());
    std::array<int, kPayItemCount> all{};
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(named, all);
    // A few names against the column they head.
    const std::pair<int, const char*> headed[] = {
        {kStaffing, "ΣΤΕΛΕΧ"}, {kSpecialFee, "ΕΙΔ.ΑΓΩ"}, {kTeax, " ΤΕΑΧ "}, {kFundLumpSum, "ΤΣΜΔεφ"},
        {kStrike, "ΑΠΕΡΓΙ"}, {kInsuranceEmployee, "ΙΚΑασφ"}, {kPayable, "ΔΙΚΑΙΟΥ"}, {kSecondHalf, "Β/15ΗΜ."}};
    for (const auto& [k, heading] : headed) EXPECT_EQ(payItemCatalogue()[std::size_t(k)].heading, heading) << k;
}

TEST(PayItemCatalogue, AdministrativeStaffKeepTheBuiltInCodes) {
    PayItemTables t = loadPayItemCatalogue(StaffCategory::administrative, false, false);
    EXPECT_EQ(t.codes[0], "0211");
    EXPECT_EQ(t.codes[1], "0213");
    EXPECT_EQ(t.codes[13], "0291");
    EXPECT_EQ(t.codes[14], "0292");
    EXPECT_EQ(t.heading(13), " 0291 ");
    EXPECT_EQ(t.heading(14), " 0292 ");
    EXPECT_EQ(t.names[0], "ΜΙΣΘΟΣ ΚΛΙΜΑΚΙΟΥ"_cp);
    EXPECT_EQ(t.names[18], "ΤΕΑΧ"_cp);
    // Blank entries are compared with their exact width, here four blanks, not just as empty.
    EXPECT_EQ(t.names[2], "    ");
    EXPECT_EQ(t.codes[22], "     ");
    EXPECT_EQ(t.codes[36], "   ");
    EXPECT_EQ(t.heading(30), "  ΤΠΔΥ "_cp);
    EXPECT_EQ(t.exportCodes[13], "4002100");
    EXPECT_EQ(t.exportCodes[11], "--");
}

// With the epoxi flag set, both categories expect the same codes and headings, so the flag
// outweighs the category.
TEST(PayItemCatalogue, TeachersAndEpoxiCodesAndHeadings) {
    struct Case {
        StaffCategory category;
        bool epoxi;
        const char* earnings;
        const char* employer;
        const char* heading13;
        const char* heading14;
    } cases[] = {
        {StaffCategory::teachers, false, "0344", "0354", "ΙΚΑεργ", "ΤΑεργ "},
        {StaffCategory::teachers, true, "0342", "0352", " 0352 ", " 0352 "},
        {StaffCategory::administrative, true, "0342", "0352", " 0352 ", " 0352 "},
    };
    for (const Case& c : cases) {
        PayItemTables t = loadPayItemCatalogue(c.category, c.epoxi, false);
        // The earnings, items 0 to 12, share a single code in these cases.
        for (int i = 0; i <= 12; ++i) EXPECT_EQ(t.codes[std::size_t(i)], c.earnings) << i;
        EXPECT_EQ(t.codes[13], c.employer);
        EXPECT_EQ(t.codes[14], c.employer);
        EXPECT_EQ(t.heading(13), utf8ToCp737(c.heading13));
        EXPECT_EQ(t.heading(14), utf8ToCp737(c.heading14));
        EXPECT_EQ(t.codes[16], "0113");  // deductions keep theirs
    }
}

TEST(PayItemCatalogue, TeadyRenamesItem18AndOvertimeRenamesTheFirstThree) {
    PayItemTables t = loadPayItemCatalogue(StaffCategory::teachers, false, true);
    EXPECT_EQ(t.names[18], "ΤΕΑΔΥ"_cp);
    EXPECT_EQ(t.heading(18), "ΤΕΑΔΥ "_cp);
    // Changes the loaded tables in place. Item 3 is checked as the first one past the renamed
    // three.
    renameForOvertime(t);
    EXPECT_EQ(t.names[0], "ΩΡΕΣ ΥΠΕΡΩΡΙΑΣ"_cp);
    EXPECT_EQ(t.names[1], "ΩΡΙΑΙΑ ΑΝΤΙΜΙΣΘΙΑ"_cp);
    EXPECT_EQ(t.names[2], "ΠΟΣΟ ΥΠΕΡΩΡΙΩΝ"_cp);
    EXPECT_EQ(t.names[3], "ΔΙΑΦΟΡΑ ΜΕΙΩΣΗΣ"_cp);
}

TEST(PayItemCatalogue, FieldWidthsAndIdentityHeadings) {
    PayItemTables t = loadPayItemCatalogue(StaffCategory::teachers, false, false);
    for (int i = 0; i < kPayItemCount; ++i) {
        // The limits count bytes, which equal printed columns because CP737 uses one byte per
        // character.
        EXPECT_LE(t.names[std::size_t(i)].size(), 17u) << i;
        EXPECT_LE(t.codes[std::size_t(i)].size(), 5u) << i;
        EXPECT_LE(t.heading(i).size(), 22u) << i;
        EXPECT_LE(t.exportCodes[std::size_t(i)].size(), 7u) << i;
    }
    // The headings array starts with identity columns, so headings[0] is not the heading of item
    // 0; heading(0) finds that one.
    EXPECT_EQ(t.headings[0], "Α/Α"_cp);
    EXPECT_EQ(t.headings[3], "   ΟΝΟΜΑΤΕΠΩΝΥΜΟ    "_cp);
    EXPECT_EQ(t.headings[8], "     ");
    EXPECT_EQ(t.heading(0), "ΒΑΣΙΚΟΣ"_cp);
}

}  // namespace
}  // namespace misthos
