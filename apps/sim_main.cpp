// horde-run-sim: the game without a screen, as fast as the processor allows.
//
//   horde-run-sim [--bot] [--shop none|greedy] [--rounds N] [--until-round N]
//                 [--start-round N] [--seed N] [--prefs PATH] [--assets DIR]
//                 [--replay FILE] [--trace FILE] [--record FILE]
//
// Prints one line per round that ends; docs/formats.md describes the replay and trace files.
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/sim/sim_runner.h"

int main(int argc, char** argv) {
  content::SimOptions options;
  std::string error;
  if (!content::ParseSimOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "horde-run-sim: %s\n", error.c_str());
    std::fprintf(stderr,
                 "usage: horde-run-sim [--bot] [--shop none|greedy] [--rounds N]\n"
                 "                     [--until-round N] [--start-round N] [--seed N]\n"
                 "                     [--prefs PATH] [--assets DIR] [--replay FILE]\n"
                 "                     [--trace FILE] [--record FILE]\n");
    return 2;
  }
  content::Simulation sim(options);
  if (auto fault = sim.Start(std::cerr)) {
    std::fprintf(stderr, "horde-run-sim: %s\n", fault->c_str());
    return 2;
  }
  return sim.Run(std::cout, std::cerr);
}
