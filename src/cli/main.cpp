// tavlin-kbd: the design window of the Tavlin Keyboard Calculator, driven from the command line.
#include <iostream>

#include "cli/mapverify.h"
#include "cli/program.h"
#ifdef TAVLIN_MAP_DRAWING
#include "mapdraw/mapfile.h"
#endif

int main(int argc, char** argv) {
#ifdef TAVLIN_MAP_DRAWING
  // The map command draws with the desktop program's painter (Qt), linked into tavlin-kbd only.
  tavlin::cli::SetMapImageWriter(&tavlin::mapdraw::WriteMapImage);
#endif
  return tavlin::cli::Main(argc, argv, std::cin, std::cout, std::cerr);
}
