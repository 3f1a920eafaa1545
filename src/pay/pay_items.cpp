#include "pay/pay_items.h"

#include "platform/cp737.h"
#include "util/amounts.h"

namespace misthos {

namespace {

// name, budget code, column heading, export code
constexpr std::array<PayItemCatalogueEntry, kPayItemCount> kCatalogue = {{
    {"ΜΙΣΘΟΣ ΚΛΙΜΑΚΙΟΥ", "0211", "ΒΑΣΙΚΟΣ", "1"},             // 0 basic salary
    {"ΟΙΚΟΓΕΝ. ΠΑΡΟΧΗ", "0213", "ΟΙΚΟΓΕΝ", "4"},              // 1 family allowance
    {"    ", "    ", "ΜΕΤΑΠΤΥ", "9"},                         // 2 old scheme only
    {"ΔΙΑΦΟΡΑ ΜΕΙΩΣΗΣ", "0221", "Π.ΔΙΑΦ", "7"},               // 3 personal difference
    {"ΕΠΙΔΟΜΑ ΕΟΡΤΩΝ", "0218", "ΠΡΟΕΤΟ", "41"},               // 4 holiday bonus / preparation allowance
    {"ΕΠΙΚ.& ΠΑΡΑΜΕΘΟΡΙ", "0228", "ΠΡΟΒΛΗ", "11"},            // 5 remote and border areas
    {"    ", "    ", "ΑΝΘΥΓΙ", "20"},                         // 6 unhealthy work
    {"ΕΠΙΔΟΜΑ ΘΕΣΗΣ", "0215", "ΘΕΣΗΣ ", "6"},                 // 7 position allowance
    {"    ", "    ", "ΣΤΕΛΕΧ", "19"},                         // 8 old scheme only
    {"    ", "    ", "ΕΙΔ.ΑΓΩ", "22"},                        // 9 old scheme only; special fees
    {"ΚΙΝΗΤΡΟ ΕΠ.ΣΤΟΧΩΝ", "    ", "ΕΞΩΔΙΔΑ", "10"},           // 10 teachers' allowance (old scheme)
    {"ΜΕΡΙΚΟ ΣΥΝΟΛΟ", "    ", "ΜΕΡ.ΣΥΝ", "--"},               // 11 sum of items 0..10
    {"    ", "    ", "ΚΙΝ.ΑΠ", "5"},                          // 12 incentive, in no total
    {"ΙΚΑ ΕΡΓΟΔΟΤΗ", "0291", " 0291 ", "4002100"},            // 13 employer social insurance
    {"ΕΠΙΚ.ΕΡΓΟΔ. 0352", "0292", " 0292 ", "--"},             // 14 employer, other funds
    {"ΑΚΑΘΑΡΙΣΤΑ", "    ", "ΑΚΑΘΑΡ.", "--"},                  // 15 gross
    {"ΦΟΡΟΣ ΕΙΣΟΔΗΜΑΤ.", "0113", " ΦΟΡΟΣ ", "3011300"},       // 16 income tax
    {"ΜΤΠΥ", "82419", "ΜΕΤΟΧΙΚ", "4003101"},                  // 17 share fund
    {"ΤΕΑΧ", "82619", " ΤΕΑΧ ", "4013400"},                   // 18 supplementary fund
    {"ΣΥΝΔΙΚΑΛΙΣΤΙΚΗ ΕΙ", "    ", "ΣΥΝΔΙΚ", "4999901"},       // 19 union fee
    {"ΤΣΜΕΔΕ ΣΥΝΤΑΞΗ", "82637", "ΤΣΜσυν", "4033500"},         // 20 engineers' fund, pension
    {"ΕΙΔ.ΠΡΟΣ.ΤΣΜΕΔΕ", "82637", "ΤΣΜπρσ", "4033701"},        // 21 engineers' fund, special
    {"ΟΑΕΔ", "     ", " ΟΑΕΔ ", "4051700"},                   // 22 employment fund
    {"ΕΦ'ΑΠΑΞ ΤΣΜΕΔΕ", "82637", "ΤΣΜΔεφ", "4033900"},         // 23 engineers' fund, lump sum
    {"ΤΣΜΕΔΕ ΚΥΤ", "82302", "ΤΣ ΚΥΤ", "4034000"},             // 24 engineers' fund, health
    {"ΤΣΜΕΔΕ ΕΠΙΚ.ΑΣΦΑΛ", "82302", "ΤΣεπικ", "4033800"},      // 25 engineers' fund, supplementary
    {"ΑΧΡ.ΚΑΤΑΒΛΗΘΕΝΤΑ", "   ", "ΑΧΡΕΩΣ", "3324100"},         // 26 unduly paid recovery
    {"ΛΟΓΩ ΑΠΕΡΓΙΑΣ", "   ", "ΑΠΕΡΓΙ", "3324300"},            // 27 strike days
    {"ΤΑΧ.ΤΑΜΙΕΥΤΗΡΙΟ", "82642", "Τ.ΤΑΜ.", "4008300"},        // 28 postal savings loan
    {"ΠΑΡΑΚ.& ΔΑΝΕΙΩΝ", "82625", "ΠΑΡ.ΔΑ", "4013500"},        // 29 deposits and loans fund loan
    {"ΤΠΔΥ", "82627", "  ΤΠΔΥ ", "4013601"},                 // 30 provident fund
    {"ΣΥΝΟΛΟ ΚΡΑΤΗΣΕΩΝ", "   ", "Σ.ΚΡΑΤ.", "--"},             // 31 sum of items 16..30
    {"ΚΑΘΑΡΑ", "   ", "ΚΑΘΑΡΑ ", "--"},                       // 32 net
    {"ΙΚΑ ΕΡΓΟΔΟΤ ", "   ", "ΙΚΑεργ", "4002100"},             // 33 social insurance, employer
    {"ΙΚΑ ΑΣΦΑΛΙΣΜΕΝΟΥ", "   ", "ΙΚΑασφ", "4002100"},         // 34 social insurance, employee
    {"ΣΥΝΟΛΟ ΙΚΑ", "   ", "ΙΚΑσύν", "--"},                    // 35 33 + 34
    {"ΣΤΟ ΔΙΚΑΙΟΥΧΟ", "   ", "ΔΙΚΑΙΟΥ", "--"},                // 36 payable
    {"Α' ΔΕΚΑΠΕΝΘΗΜΕΡΟ", "   ", "Α/15ΗΜ.", "--"},             // 37 first half-month
    {"Β' ΔΕΚΑΠΕΝΘΗΜΕΡΟ", "   ", "Β/15ΗΜ.", "--"},             // 38 second half-month
}};

constexpr std::array<std::string_view, kIdentityHeadingCount> kIdentityHeadings = {
    "Α/Α", "ΑΜΤ", "   ", "   ΟΝΟΜΑΤΕΠΩΝΥΜΟ    ", "ΚΛΑΔΟΣ  Β ΜΚ  ΜΗΤΡΩΟ",
    "ΑΠΕΡΓΙΑ ΛΟΓ.ΤΡΑΠΕΖΑΣ", "ΜΕΡΕΣ", "     ", "     ",
};

constexpr std::size_t kCodeLength = 5;  // the working code table holds string[5]

// Budget codes of the earnings (0..12) and of the employer contributions (13, 14).
void setExpenditureCodes(PayItemTables& tables, const char* earnings, const char* employer) {
    for (int i = item::kBasicSalary; i <= item::kIncentive; ++i) tables.codes[std::size_t(i)] = earnings;
    tables.codes[item::kEmployerInsurance] = employer;
    tables.codes[item::kEmployerFunds] = employer;
}

void setEmployerHeadings(PayItemTables& tables, std::string insurance, std::string funds) {
    tables.headings[kIdentityHeadingCount + item::kEmployerInsurance] = std::move(insurance);
    tables.headings[kIdentityHeadingCount + item::kEmployerFunds] = std::move(funds);
}

}  // namespace

const std::array<PayItemCatalogueEntry, kPayItemCount>& payItemCatalogue() { return kCatalogue; }

const std::array<std::string_view, kIdentityHeadingCount>& identityColumnHeadings() { return kIdentityHeadings; }

PayItemTables loadPayItemCatalogue(StaffCategory staffCategory, bool altExpenditureCodes, bool teadyContribution) {
    PayItemTables tables;
    for (int i = 0; i < kIdentityHeadingCount; ++i) tables.headings[std::size_t(i)] = utf8ToCp737(kIdentityHeadings[std::size_t(i)]);
    for (int i = 0; i < kPayItemCount; ++i) {
        const PayItemCatalogueEntry& entry = kCatalogue[std::size_t(i)];
        tables.names[std::size_t(i)] = utf8ToCp737(entry.name);
        tables.codes[std::size_t(i)] = utf8ToCp737(entry.budgetCode).substr(0, kCodeLength);
        tables.headings[std::size_t(kIdentityHeadingCount + i)] = utf8ToCp737(entry.heading);
        tables.exportCodes[std::size_t(i)] = std::string(entry.exportCode);
    }
    if (staffCategory == StaffCategory::teachers) {
        setExpenditureCodes(tables, "0344", "0354");
        setEmployerHeadings(tables, "ΙΚΑεργ"_cp, "ΤΑεργ "_cp);
    }
    if (altExpenditureCodes) {
        setExpenditureCodes(tables, "0342", "0352");
        setEmployerHeadings(tables, " 0352 ", " 0352 ");
    }
    if (teadyContribution) {
        tables.names[item::kTeax] = "ΤΕΑΔΥ"_cp;
        tables.headings[kIdentityHeadingCount + item::kTeax] = "ΤΕΑΔΥ "_cp;
    }
    return tables;
}

void renameForOvertime(PayItemTables& tables) {
    tables.names[item::kOvertimeHours] = "ΩΡΕΣ ΥΠΕΡΩΡΙΑΣ"_cp;
    tables.names[item::kOvertimeRate] = "ΩΡΙΑΙΑ ΑΝΤΙΜΙΣΘΙΑ"_cp;
    tables.names[item::kOvertimeAmount] = "ΠΟΣΟ ΥΠΕΡΩΡΙΩΝ"_cp;
}

double sumOfItems(const PayItems& items, int first, int last) {
    double sum = 0;
    for (int i = first; i <= last; ++i) sum += items[std::size_t(i)];
    return roundCents(sum);
}

}  // namespace misthos
