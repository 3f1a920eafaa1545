// The menu targets that are not built yet. Each returns at once to its
// pull-down. To build one, delete its function here and define it (same
// name and signature, frame/menu_actions.h) in your own folder.
#include "frame/main_bar.h"
#include "frame/main_menus.h"
#include "frame/menu_actions.h"
#include "frame/session.h"

namespace misthos {

// ---- Around the menus ---------------------------------------------------------



// ---- Payroll main menu, entry 1 "Αρχείο εκπαιδευτικών" ---------------------------


// ---- Payroll main menu, entry 2 "Μισθοδοτικές καταστάσεις" -------------------------

// ---- Payroll main menu, entry 3 "Αλλες Εκτυπώσεις" -----------------------------


// ---- Payroll main menu, entry 4 "Βοηθητικά προγράμματα" ---------------------------


// ---- Registry main menu, entry 1 "Διαχείριση μητρώου" ------------------------------


// ---- Registry main menu, entry 2 "Εκτυπώσεις" -------------------------------------


// ---- Registry main menu, entry 3 "Τέλος έτους" -----------------------------------


// ---- Registry main menu, entry 4 "Βοηθητικά προγράμματα" ---------------------------


}  // namespace misthos
