// DRUMVALLOR: the program's entry. Chooses the machine (window or headless),
// then runs the game, which ends only through EndProgram.
#include "flow/startup.h"
#include "flow/state_json.h"
#include "platform/automation/automation.h"
#include "platform/backend.h"
#include "platform/pc/devices.h"
#include "platform/pc/files.h"
#include "platform/headless/headless.h"
#include "platform/options.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    SetOptions(options);
    static const std::unique_ptr<Backend> machine =
        WithAutomation(options.headless ? CreateHeadlessBackend(options)
                                        : std::unique_ptr<Backend>(CreateSdlBackend(options)),
                       options);
    InstallBackend(machine.get());
    SetDataFolder(ChooseDataFolder(options.dataDir));
    SetStateWriter(&GameStateJson);
    RunProgram();
}
