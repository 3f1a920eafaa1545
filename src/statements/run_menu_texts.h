// The item texts of the two pull-downs of the payroll runs: the kinds of run
// and " Αναλύσεις"/" Καταστάσεις". One table for the frame's menu tables and
// the runs dialogs that draw them (UTF-8, with their leading blank).
#pragma once

namespace misthos::run_menu_texts {

// runKindSelection 1..7.
inline constexpr const char* kRunKinds[] = {
    " Κανονική Μισθοδοσία ", " Δώρα ",        " Αποζημίωση Αδείας ", " Υπερωρίες ",
    " Ειδικές αμοιβές ",     " Αύξηση Έτους ", " Αναδρομικά ",
};

// Items 1 and 2: StatementsMode analyses and statements.
inline constexpr const char* kStatementsModes[] = {" Αναλύσεις", " Καταστάσεις"};

}  // namespace misthos::run_menu_texts
