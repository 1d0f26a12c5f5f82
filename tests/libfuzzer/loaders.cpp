// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer entry for one loader, chosen at build time by DRMVL_FUZZ_LOADER:
// 1 DRMVL.IMG, 2 DRMVL.FNT, 3 a shape-set file, 4 the shape-set check,
// 5 DRMVL.SCO. Built with -DDRMVL_LIBFUZZER=ON and clang; seed it from
// build/data (or any file) and run, e.g. `build-fuzz/fuzz_shape_set -max_total_time=60`.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_rounds.h"
#include "support/machine_fixture.h"

namespace {

void Fail(const std::string& what) {
    if (what.empty()) return;
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FreshMachine();
    SetGraphicsMode();
    LocateRomFonts();
    gs.romFont = gs.currentFont;
    std::string data = "/tmp/drmvl-libfuzzer-XXXXXX";
    if (!mkdtemp(data.data())) std::abort();
    SetDataFolder(data);
    if (chdir(data.c_str()) != 0) std::abort();
    fuzz::WriteFile(fuzz::fs::path(data) / "DRMVL.FNT", fuzz::ReadFile(fuzz::fs::path(DRMVL_DATA_DIR) / "DRMVL.FNT"));
    fuzz::WriteFile(fuzz::fs::path(data) / "DRMVL.IMG", fuzz::ReadFile(fuzz::fs::path(DRMVL_DATA_DIR) / "DRMVL.IMG"));
    if (LoadBinary("DRMVL.FNT", gs.FontBank) != LoadResult::Ok) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes input(data, data + size);
#if DRMVL_FUZZ_LOADER == 1
    Fail(fuzz::ImageFileRound(input));
#elif DRMVL_FUZZ_LOADER == 2
    Fail(fuzz::FontFileRound(input));
#elif DRMVL_FUZZ_LOADER == 3
    Fail(fuzz::ShapeSetFileRound("DRMVL.SH1", input));
#elif DRMVL_FUZZ_LOADER == 4
    Fail(fuzz::ShapeSetDataRound(input));
#else
    // The first ten bytes are the result's figures, the rest the file.
    std::array<i16, 5> figures{};
    for (std::size_t k = 0; k < 5 && 2 * k + 1 < size; ++k)
        figures[k] = static_cast<i16>(data[2 * k] | data[2 * k + 1] << 8);
    const fuzz::Bytes file(input.begin() + static_cast<long>(std::min<std::size_t>(size, 10)), input.end());
    Fail(fuzz::ScoreFileRound(file, figures, size % 2 == 1, size % 3 == 0));
#endif
    return 0;
}
