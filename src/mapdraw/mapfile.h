// Writing the A/D map to a PNG or SVG file, for callers without Qt (the command line): the
// header holds no Qt type.
#pragma once

#include <string>

#include "codegen/admap.h"

namespace tavlin::mapdraw {

// Draws the map into `path`, as PNG or SVG by the file's extension (any case), replacing the
// file in one step. When no Qt application runs, one is started for the drawing on the
// offscreen platform, which needs no display. On failure returns false with a reason.
bool WriteMapImage(const AdMap& map, const std::string& path, std::string& error);

}  // namespace tavlin::mapdraw
