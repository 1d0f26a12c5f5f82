// SPDX-License-Identifier: GPL-2.0-or-later
// The headless machine of in-process tests: the headless backend under the
// automation layer, with the hooks a test steers it by.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/headless/headless.h"
#include "platform/pc/pc_machine.h"

inline Automation*& TestAutomationMade() {
    static Automation* made = nullptr;
    return made;
}

// For the machine in use, made after it: reads options.script when given;
// with none, input reads find nothing and the virtual clock runs on. Every
// sound is kept for the test.
inline std::unique_ptr<Backend> CreateTestHeadlessBackend(const Options& options = Options{}) {
    auto automation = std::make_unique<Automation>(TheMachine(), CreateHeadlessBackend(options), options,
                                                   AutomatedRun::Test);
    TestAutomationMade() = automation.get();
    return automation;
}

// The layer of the test's headless machine; stops the test when another
// backend has been put in its place.
inline Automation& TestAutomation() {
    if (TestAutomationMade() == nullptr || &TheBackend() != static_cast<Backend*>(TestAutomationMade())) {
        std::fputs("drmvl test: the installed backend is not the test's headless machine\n", stderr);
        std::abort();
    }
    return *TestAutomationMade();
}

// Runs this text as the script, from its first line.
inline void HeadlessSetScript(const std::string& text) {
    TestAutomation().SetScript(std::make_unique<std::istringstream>(text));
}

// Every sound event since the machine was made (or a `sound` command last reported).
inline const std::vector<SoundEvent>& HeadlessSoundEvents() { return TestAutomation().Sounds().Unreported(); }

// The samples sent to the headless machine's sound sink.
inline std::int64_t HeadlessSampleCount() { return HeadlessSampleCount(TestAutomation().Inner()); }
