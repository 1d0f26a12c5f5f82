// artc: makes the game's data files from the text art.
//   artc --art <art folder> --out <data folder> [--sheet <file.png>]
#include <cstdio>
#include <cstring>

#include "artc.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: artc --art DIR --out DIR [--sheet FILE.png]\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace artc;
    fs::path art, out, sheet;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc) Usage();
        if (std::strcmp(argv[i], "--art") == 0) {
            art = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--sheet") == 0) {
            sheet = argv[++i];
        } else {
            Usage();
        }
    }
    if (art.empty() || out.empty()) Usage();

    BuiltData built;
    built.bank = BuildImageBank(art / "images");
    built.fonts = BuildFontFile(art / "fonts");
    built.shapeSets[0] = BuildShapeSet(art / "islands" / "SH1.txt");
    built.shapeSets[1] = BuildShapeSet(art / "islands" / "SH2.txt");

    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) Fail(out.string(), "folder", "cannot be made: " + ec.message());
    WriteFileBytes(out / "DRMVL.IMG", WrapLoadable(built.bank));
    WriteFileBytes(out / "DRMVL.FNT", WrapLoadable(built.fonts));
    WriteFileBytes(out / "DRMVL.SH1", WrapLoadable(built.shapeSets[0]));
    WriteFileBytes(out / "DRMVL.SH2", WrapLoadable(built.shapeSets[1]));

    if (!sheet.empty()) WriteArtSheet(sheet, built);
    return 0;
}
