// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc/pc_machine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

namespace {

// Tracks the one live Machine and passes its clock and screen calls to the installed backend. The
// constructor registers the object and the destructor clears it, so free functions can find it;
// using a missing machine or backend ends the program.
Machine* current = nullptr;

[[noreturn]] void Fail(const char* message) {
    std::fprintf(stderr, "drmvl: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

Machine::Machine() {
    if (current != nullptr) Fail("a second machine was built while the first is still in use");
    current = this;
}

Machine::~Machine() {
    // Closed while current still points here, so a backend can call TheMachine as it shuts down.
    backend_.reset();
    current = nullptr;
}

std::unique_ptr<Backend> Machine::Install(std::unique_ptr<Backend> backend) {
    // The parameter now holds the old backend, which goes back to the caller alive.
    std::swap(backend_, backend);
    return backend;
}

Backend& Machine::Host() {
    if (!backend_) Fail("the machine has no backend: install one after building the machine");
    return *backend_;
}

double Machine::Now() { return Host().Now(); }
void Machine::WaitUntil(double t) { Host().WaitUntil(t); }
void Machine::ScreenChanged() { Host().FrameChanged(); }

Machine& TheMachine() {
    if (current == nullptr) Fail("no machine was built: build a Machine before the game uses it");
    return *current;
}

Backend& TheBackend() { return TheMachine().Host(); }
