// The targets of the main menus: one function per menu item (and the few
// steps the menus take around them). The menus of the frame call them
// through their tables; each takes the session and returns to its pull-down.
// Each is defined in the folder of its subsystem.
#pragma once

namespace misthos {

struct Session;

// ---- Around the menus ---------------------------------------------------------
// Step 3 of the main menu cycle: the pay-item names, budget codes and column
// headings filled again from the run options (defined by the frame).
void refreshPayItemCatalogue(Session& session);
// Before the records pull-down of either main menu, while
// serviceChoice.mustChooseService is set: choose a service and open its
// files. Esc there (ui.escapePressed) asks again.
void openServiceForCards(Session& session);

// ---- Payroll main menu, entry 1 "Αρχείο εκπαιδευτικών" ---------------------------
void newCard(Session& session);              // " Νέα εγγραφή"
void showCard(Session& session);             // " Κάρτα εκπαιδευτικού"
void correctCard(Session& session);          // " Διόρθωση στοιχείων"
void transferCard(Session& session);         // " Μετάθεση εκπαιδευτικού" (transfer or delete)
void restoreCard(Session& session);          // " Επαναφορά"
void changeStatementOrder(Session& session); // " Σειρά κατάστασης"
void changeService(Session& session);        // " Αλλαγή υπηρεσίας" (also registry entry 1)

// ---- Payroll main menu, entry 2 "Μισθοδοτικές καταστάσεις" -------------------------
// The whole runs menu: " Αναλύσεις"/" Καταστάσεις", the kind of run, its
// dialogs, the run. Also " Μισθοδοτ. Καταστάσεις " of the registry printouts
// (session.inPayrollMenu false).
void enterRunsMenu(Session& session);

// ---- Payroll main menu, entry 3 "Αλλες Εκτυπώσεις" -----------------------------
void printListsByCriterion(Session& session);  // " Καταστάσεις"
void printFundLists(Session& session);         // " Εκτύπωση δανείων"
void printReceipts(Session& session);          // " Αποδείξεις"
void browsePrintFiles(Session& session);       // " Αρχείο Καταστάσεων"

// ---- Payroll main menu, entry 4 "Βοηθητικά προγράμματα" ---------------------------
// " Αρχείο υπηρεσιών" opens the service cards sub-menu of the frame, whose
// items are these four:
void newServiceCard(Session& session);     // " Νέα εγγραφή"
void showServiceCard(Session& session);    // " Κάρτα υπηρεσίας"
void correctServiceCard(Session& session); // " Διόρθωση κάρτας"
void deleteServiceCard(Session& session);  // " Διαγραφή κάρτας"
void checkFiles(Session& session);         // " Ελεγχος αρχείων" (also registry " Σύγκριση αρχείων")

// ---- Registry main menu, entry 1 "Διαχείριση μητρώου" ------------------------------
void showRegistrySlot(Session& session);     // " Εμφάνιση εγγραφής"
void correctRegistrySlot(Session& session);  // " Διόρθωση εγγραφής"
void sumIntoRegistrySlot(Session& session);  // " Αθροιση σε εγγραφή"
void deleteRegistrySlot(Session& session);   // " Διαγραφή εγγραφής"
// " Αλλαγή υπηρεσίας": changeService above.

// ---- Registry main menu, entry 2 "Εκτυπώσεις" -------------------------------------
// " Μισθοδοτ. Καταστάσεις ": enterRunsMenu above.
void printRegistry(Session& session);          // " Εκτύπωση Μητρώου      "
void printYearCertificates(Session& session);  // " Βεβαιώσεις Αποδ. Ετους"
void printMonthCertificates(Session& session); // " Βεβαιώσεις Αποδ. Μήνα "
void writeAgroticBankFile(Session& session);   // " Αγροτική Τράπεζα      "
void printStatistics(Session& session);        // " Στατιστικά            "

// ---- Registry main menu, entry 3 "Τέλος έτους" -----------------------------------
void closeYear(Session& session);  // the year-end closing of the data files

// ---- Registry main menu, entry 4 "Βοηθητικά προγράμματα" ---------------------------
void overviewAllServices(Session& session);  // " Γενικός έλεγχος"
void overviewOneService(Session& session);   // " Ελεγχος υπηρεσίας"
// " Σύγκριση αρχείων": checkFiles above.
void exportFiles(Session& session);          // " Εξαγωγή Αρχείων"
void strikeOverview(Session& session);       // " Απεργίες"

}  // namespace misthos
