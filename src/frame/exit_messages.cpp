/*
 * Turns the number a run ends with into the closing text for the screen. Two tables pair numbers
 * with Greek texts, one for the program's own codes and one for run-time and I/O errors, and the
 * ioError flag decides which is searched. Both searches go through the same lookup, each with its
 * own fallback, so every number gets a text.
 */
#include "frame/exit_messages.h"

#include "platform/cp737.h"
#include "platform/exit_codes.h"

namespace misthos {

namespace {

struct CodeText {
    int code;
    // Kept as UTF-8 here; exitMessage converts the chosen text to CP737, so entries must use
    // characters that code page has.
    const char* utf8;
};

// The program's own exit codes.
constexpr CodeText kProgramCodes[] = {
    {kExitNormal, "Ευχαριστούμε για τη συνεργασία"},
    {kExitTotalsDisagree, "Το άθροισμα επιδομάτων είναι λάθος"},
    {kExitDeductionsDisagree, "Ακαθάριστα - κρατήσεις <> καθαρά"},
    {kExitNegativeAmount, "Υπάρχουν αρνητικά ποσά"},
    {kExitUnknownBranch, "Λάθος Κλάδος"},
    {kExitUnknownGrade, "Λάθος Βαθμός"},
};
constexpr const char* kOtherProgramCode = "Λάθος";

// The DOS, file-handling, device and run-time error numbers.
constexpr CodeText kErrorNumbers[] = {
    {2, "Δε βρίσκω το αρχείο"},
    {3, "Δε βρίσκω το μονοπάτι"},
    {4, "Ανοίχτηκαν πολλά αρχεία"},
    {5, "Δε με θέλει το αρχείο"},
    {6, "Λάθος χειρισμός αρχείου"},
    {12, "Λάθος είδος αρχείου"},
    {13, "Το ημερολόγιο αλλαγών (journal) δείχνει έξω από το φάκελο"},
    {14, "Δε διαβάζεται το ημερολόγιο αλλαγών (journal)"},
    {15, "Λάθος drive"},
    {16, "Δε μπορώ να αφαιρέσω αυτό το directory"},
    {17, "Τα ονόματα δεν είναι στο ίδιο drive"},
    {33, "Ένα άλλο misthos δουλεύει σε αυτά τα αρχεία"},
    {100, "Βρέθηκα έξω απο το αρχείο"},
    {101, "Ο δίσκος είναι γεμάτος"},
    {102, "Δεν έγινε Assign"},
    {103, "Το αρχείο δεν άνοιξε"},
    {104, "Το αρχείο δεν άνοιξε για διάβασμα"},
    {105, "Το αρχείο δεν άνοιξε για γράψιμο"},
    {106, "Λάθος μορφή αριθμού"},
    {150, "Ο δίσκος προστατεύεται"},
    {151, "Αγνωστη μονάδα"},
    {152, "Το drive δεν είναι έτοιμο"},
    {153, "Αγνωστη εντολή"},
    {154, "Λάθος CRC στα δεδομένα"},
    {155, "Λάθος drive"},
    {156, "Λάθος seek στο δίσκο"},
    {157, "Αγνωστος τύπος μέσου"},
    {158, "Δε βρέθηκε ο sector"},
    {159, "Ο εκτυπωτής δεν έχει χαρτί"},
    {160, "Η συσκευή γράφεται λάθος"},
    {161, "Η συσκευή διαβάζεται λάθος"},
    {162, "Ο υπολογιστής τάφτυσε"},
    {200, "Κάποιος διαιρεί με το 0"},
    {201, "Βρέθηκα εκτός διαστήματος"},
    {202, "Μεγαλώστε το stack"},
    {203, "Μεγαλώστε το heap"},
    {204, "Ο δείκτης δε χρησιμοποιήθηκε σωστά"},
    {205, "Κάποια πράξη δημιούργησε υπερχείληση"},
    {206, "Κάποια πράξη δημιούργησε υποχείληση"},
    {207, "Δώσατε λάθος αριθμό"},
    {208, "Δε μπορώ να χειριστώ Overlay"},
    {209, "Ηδη είμαστε σε Overlay"},
};
constexpr const char* kUnknownError = "Αγνωστο λάθος";

// N is deduced from the array reference, so tables of different lengths share this search. The
// result points to a string literal and stays valid after the return.
template <std::size_t N>
const char* lookUp(const CodeText (&table)[N], int code, const char* fallback) {
    // The first match wins: a second entry with the same code would never be shown. Otherwise the
    // order of entries is free.
    for (const auto& entry : table) {
        if (entry.code == code) return entry.utf8;
    }
    return fallback;
}

}  // namespace

std::string exitMessage(int code, bool ioError) {
    // The flag matters because the tables overlap: 5 is the negative amounts text as a program
    // code, but "Δε με θέλει το αρχείο" as an error number.
    const char* text = ioError ? lookUp(kErrorNumbers, code, kUnknownError)
                               : lookUp(kProgramCodes, code, kOtherProgramCode);
    return utf8ToCp737(text);
}

}  // namespace misthos
