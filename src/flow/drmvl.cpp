// SPDX-License-Identifier: GPL-2.0-or-later
// DRUMVALLOR: the program's entry. Builds the machine with its backend
// (window, page or headless), then runs the game, which ends only through
// EndProgram.
#include "flow/startup.h"
#include "flow/state_json.h"
#include "platform/automation/automation.h"
#include "platform/headless/headless.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/pc/options.h"
#include "platform/pc/pc_machine.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_backend.h"
#else
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

// The machine a player sees: the window, or in the browser build the page.
std::unique_ptr<Backend> CreatePlayerBackend(const Options& options) {
#ifdef __EMSCRIPTEN__
    return CreateWebBackend(options);
#else
    return CreateSdlBackend(options);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    SetOptions(options);
    Machine machine;
    SetFileOptions(options.dataDir, options.scoresFile);
    machine.Install(
        WithAutomation(machine, options.headless ? CreateHeadlessBackend(options) : CreatePlayerBackend(options), options));
    SetDataFolder(ChooseData(options.dataDir));
    SetStateWriter(&GameStateJson);
    RunProgram();
}
