// tavlin-kbd: the design window of the Tavlin Keyboard Calculator, driven from the command line.
#include <iostream>

#include "cli/program.h"

int main(int argc, char** argv) {
  return tavlin::cli::Main(argc, argv, std::cin, std::cout, std::cerr);
}
