// Fuzzed bytes as a command line: the program's name, then words split at NUL bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzedArgs {
  FuzzedArgs(const char* program, const std::uint8_t* data, std::size_t size) {
    words.emplace_back(program);
    words.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        words.emplace_back();
      } else {
        words.back() += static_cast<char>(data[i]);
      }
    }
    for (const std::string& w : words) argv.push_back(w.c_str());
  }
  int argc() const { return static_cast<int>(argv.size()); }

  std::vector<std::string> words;
  std::vector<const char*> argv;
};

// Hands the fuzzed command line to a program's option parser.
template <class Options>
void ParseFuzzedArgs(const char* program, const std::uint8_t* data, std::size_t size,
                     bool (*parse)(int, const char* const*, Options&, std::string&)) {
  const FuzzedArgs args(program, data, size);
  Options options;
  std::string error;
  parse(args.argc(), args.argv.data(), options, error);
}
