// SPDX-License-Identifier: GPL-2.0-or-later
// artc: makes the game's data files from the text art.
//   artc --art <art folder> [--out <data folder>] [--sheet <file.png>]
//        [--icon <size> <file.png>]... [--svg-icon <file.svg>]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "artc.h"

namespace {

// Turns the command line into one art folder and a set of optional outputs, then builds the image
// bank, the font file and both shape sets in memory. Each output asked for is written from that
// one BuiltData, in a fixed order: data files, art sheet, icons, SVG icon. A refused command line
// prints the usage and exits with status 2 before any art is read.
void Usage() {
    std::fprintf(stderr, "usage: artc --art DIR [--out DIR] [--sheet FILE.png] [--icon SIZE FILE.png]... [--svg-icon FILE.svg]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace artc;
    fs::path art, out, sheet, svgIcon;
    std::vector<std::pair<int, fs::path>> icons;
    for (int i = 1; i < argc; ++i) {
        // Every option takes a value, so one in last place is refused here, before argv[++i] could
        // step past the arguments.
        if (i + 1 >= argc) Usage();
        if (std::strcmp(argv[i], "--art") == 0) {
            art = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--sheet") == 0) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "--svg-icon") == 0) {
            svgIcon = argv[++i];
        } else if (std::strcmp(argv[i], "--icon") == 0 && i + 2 < argc) {
            const int size = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, so the lower bound refuses that as well.
            if (size < 16 || size > 1024) Usage();
            icons.emplace_back(size, argv[++i]);
        } else {
            Usage();
        }
    }
    if (art.empty() || (out.empty() && sheet.empty() && icons.empty() && svgIcon.empty())) Usage();

    // All the parts are built whatever was asked for, so --icon alone still runs the font and
    // shape builders.
    BuiltData built;
    built.bank = BuildImageBank(art / "images");
    built.fonts = BuildFontFile(art / "fonts");
    built.shapeSets[0] = BuildShapeSet(art / "islands" / "SH1.txt");
    built.shapeSets[1] = BuildShapeSet(art / "islands" / "SH2.txt");

    if (!out.empty()) {
        std::error_code ec;
        // With ec passed, a failure is reported through it instead of thrown, and a folder that
        // already exists is no error.
        fs::create_directories(out, ec);
        if (ec) Fail(out.string(), "folder", "cannot be made: " + ec.message());
        WriteFileBytes(out / "DRMVL.IMG", WrapLoadable(built.bank));
        WriteFileBytes(out / "DRMVL.FNT", WrapLoadable(built.fonts));
        WriteFileBytes(out / "DRMVL.SH1", WrapLoadable(built.shapeSets[0]));
        WriteFileBytes(out / "DRMVL.SH2", WrapLoadable(built.shapeSets[1]));
    }
    if (!sheet.empty()) WriteArtSheet(sheet, built);
    for (const auto& [size, png] : icons) WriteIcon(png, built.bank, size);
    if (!svgIcon.empty()) WriteSvgIcon(svgIcon, built.bank);
    return 0;
}
