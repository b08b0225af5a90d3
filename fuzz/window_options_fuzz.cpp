// The window game's command line on fuzzed arguments.
#include "fuzz/fuzz_args.h"
#include "platform/window_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ParseFuzzedArgs("horde-run", data, size, &engine::ParseWindowOptions);
  return 0;
}
