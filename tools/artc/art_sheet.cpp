#include "artc.h"

namespace artc {

void WriteArtSheet(const fs::path& png, const BuiltData&) { Fail(png.string(), "sheet", "not written yet"); }

}  // namespace artc
