// DRUMVALLOR in the page: the same program as drmvl.cpp on the browser
// backend. The page passes its parameters as the command line; the data
// files are packed at /data and the high-score file lives in /save, which
// the page keeps in the browser's storage.
#include <unistd.h>

#include "flow/startup.h"
#include "flow/state_json.h"
#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/files.h"
#include "platform/options.h"
#include "platform/web/web_backend.h"

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    if (options.dataDir.empty()) options.dataDir = "/data";
    SetOptions(options);
    if (chdir("/save") != 0) (void)chdir("/");
    InstallBackend(CreateWebBackend(options));
    SetDataFolder(options.dataDir);
    SetStateWriter(&GameStateJson);
    RunProgram();
}
