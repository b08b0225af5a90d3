// The engine's log: lines kept in order, echoed to the console when asked, readable by tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Log {
 public:
  void Write(const std::string& line);
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(const std::string& line) const;
  int Count(const std::string& line) const;
  void Clear() { lines_.clear(); }
  bool echoToConsole = false;
  // Called with every line (the trace writer listens here).
  std::function<void(const std::string&)> listener;

 private:
  std::vector<std::string> lines_;
};

}  // namespace engine
