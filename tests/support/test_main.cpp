// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/machine_fixture.h"

namespace {

// Every test starts on a machine of its own, so none depends on what an
// earlier one left behind.
class NewMachineForEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { NewMachine(); }
    void OnTestEnd(const ::testing::TestInfo&) override { TestMachine().reset(); }
};

}  // namespace

int main(int argc, char** argv) {
    // The run's name, which death tests' children inherit (TempFolder).
    if (!std::getenv("DRMVL_TEST_RUN")) setenv("DRMVL_TEST_RUN", std::to_string(getpid()).c_str(), 1);
    // A death test's child that runs the program afresh (on Windows) hears
    // of no test's start: its one test gets its machine here.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i) deathTestChild |= std::string(argv[i]).starts_with("--gtest_internal_run_death_test");
    ::testing::InitGoogleTest(&argc, argv);
    if (deathTestChild) NewMachine();
    ::testing::UnitTest::GetInstance()->listeners().Append(new NewMachineForEachTest);
    return RUN_ALL_TESTS();
}
