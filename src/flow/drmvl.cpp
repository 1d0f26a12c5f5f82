// SPDX-License-Identifier: GPL-2.0-or-later
// DRUMVALLOR: the program's entry. Builds the machine with its backend
// (window, page or headless), then runs the game, which ends only through
// EndProgram.
#include "flow/startup.h"
#include "flow/state_json.h"
#include "platform/automation/automation.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/pc/options.h"
#include "platform/pc/pc_machine.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_backend.h"
#else
#include "platform/headless/headless.h"
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

// The window, or the headless machine when the options ask for it. The page's
// address has no way to ask for that, so the browser build is the page alone:
// it carries no headless machine, and with it no WAV writer and none of the
// speaker's synthesis (the page's sound is the worklet's own module).
std::unique_ptr<Backend> CreateBackend(const Options& options) {
#ifdef __EMSCRIPTEN__
    return CreateWebBackend(options);
#else
    return options.headless ? CreateHeadlessBackend(options) : CreateSdlBackend(options);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    SetOptions(options);
    Machine machine;
    SetFileOptions(options.dataDir, options.scoresFile);
    machine.Install(WithAutomation(machine, CreateBackend(options), options));
    SetDataFolder(ChooseData(options.dataDir));
    SetStateWriter(&GameStateJson);
    RunProgram();
}
