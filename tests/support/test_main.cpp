// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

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
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new NewMachineForEachTest);
    return RUN_ALL_TESTS();
}
