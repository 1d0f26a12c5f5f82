// DRUMVALLOR: the program's entry. Builds the machine with its backend
// (window or headless), then runs the game, which ends only through EndProgram.
#include "flow/startup.h"
#include "flow/state_json.h"
#include "platform/automation/automation.h"
#include "platform/headless/headless.h"
#include "platform/options.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/pc/pc_machine.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    SetOptions(options);
    Machine machine;
    machine.Install(
        WithAutomation(options.headless ? CreateHeadlessBackend(options) : CreateSdlBackend(options), options));
    SetDataFolder(ChooseData(options.dataDir));
    SetStateWriter(&GameStateJson);
    RunProgram();
}
