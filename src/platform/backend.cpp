#include "platform/backend.h"

#include "platform/headless/headless.h"

namespace {
Backend* installed = nullptr;
}  // namespace

// The caller keeps ownership; the backend must outlive its use.
void InstallBackend(Backend* backend) { installed = backend; }

Backend& TheBackend() {
    // Game code under unit test draws and plays sounds with no set-up.
    if (!installed) InstallDefaultHeadlessBackend();
    return *installed;
}
