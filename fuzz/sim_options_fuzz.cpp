// The headless game's command line on fuzzed arguments.
#include "fuzz/fuzz_args.h"
#include "tools/sim/sim_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ParseFuzzedArgs("horde-run-sim", data, size, &content::ParseSimOptions);
  return 0;
}
