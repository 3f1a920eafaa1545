// The main of every test binary. The suite runs on a fixed day, so that no
// test follows the wall clock: a demo made in January holds no paid month,
// and a year-end question asked in December is another than in May. A test
// that needs another day sets MISTHOS_TODAY itself (or the in-process
// override); the programs a test starts inherit the day from here.
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// A working day in the middle of a payroll year: January to April paid.
constexpr const char* kTestDay = "2024-05-10";

}  // namespace

int main(int argc, char** argv) {
    ::setenv("MISTHOS_TODAY", kTestDay, /*overwrite=*/0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
