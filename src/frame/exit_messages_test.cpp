/*
 * Checks the closing texts and the bell rule by code and error flag. The expected texts are UTF-8,
 * so each result is converted back from CP737 before the comparison, and a failure prints the code
 * concerned.
 */
#include "frame/exit_messages.h"

#include <gtest/gtest.h>

#include "platform/cp737.h"

namespace misthos {
namespace {

// Codes 255, 2 and 42 have no row here; 2 also proves that the error table is not consulted
// without the flag.
TEST(ExitMessages, ProgramCodes) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Ευχαριστούμε για τη συνεργασία"},
        {1, "Το άθροισμα επιδομάτων είναι λάθος"},
        {3, "Ακαθάριστα - κρατήσεις <> καθαρά"},
        {5, "Υπάρχουν αρνητικά ποσά"},
        {7, "Λάθος Κλάδος"},
        {10, "Λάθος Βαθμός"},
        {255, "Λάθος"},
        {2, "Λάθος"},
        {42, "Λάθος"},
    };
    for (const auto& c : cases) EXPECT_EQ(cp737ToUtf8(exitMessage(c.code, false)), c.text) << c.code;
}

// Codes 0 and 7 are program codes but unknown as error numbers, and 210 lies just past the last
// row.
TEST(ExitMessages, ErrorNumbers) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {2, "Δε βρίσκω το αρχείο"},
        {3, "Δε βρίσκω το μονοπάτι"},
        {5, "Δε με θέλει το αρχείο"},
        {15, "Λάθος drive"},
        {155, "Λάθος drive"},
        {100, "Βρέθηκα έξω απο το αρχείο"},
        {101, "Ο δίσκος είναι γεμάτος"},
        {106, "Λάθος μορφή αριθμού"},
        {152, "Το drive δεν είναι έτοιμο"},
        {159, "Ο εκτυπωτής δεν έχει χαρτί"},
        {162, "Ο υπολογιστής τάφτυσε"},
        {200, "Κάποιος διαιρεί με το 0"},
        {209, "Ηδη είμαστε σε Overlay"},
        {0, "Αγνωστο λάθος"},
        {7, "Αγνωστο λάθος"},
        {210, "Αγνωστο λάθος"},
    };
    for (const auto& c : cases) EXPECT_EQ(cp737ToUtf8(exitMessage(c.code, true)), c.text) << c.code;
}

// Code 0 appears with both flags because the flag alone is enough to ring.
TEST(ExitMessages, OnlyTheNormalEndIsSilent) {
    EXPECT_FALSE(endingRingsBell(0, false));
    EXPECT_TRUE(endingRingsBell(0, true));
    EXPECT_TRUE(endingRingsBell(255, false));
    EXPECT_TRUE(endingRingsBell(2, true));
}

}  // namespace
}  // namespace misthos
