#include "content/catalogue_content.h"

#include <map>
#include <memory>

namespace content {

namespace {

// A template that builds only its named root object: what a name gives until its model is
// written into the table below.
engine::TemplateRef Bare(const std::string& name) {
  return std::make_shared<const engine::Template>(
      engine::Template{name, [](engine::GameObject&) {}});
}

using Factory = engine::TemplateRef (*)(const std::string& name);

// Every template name the catalogue files may use, and what builds it. The player content makes
// the weapons, the road content the opponents and the ground strips.
struct Entry {
  const char* name;
  Factory make;
};
const Entry kCatalogueTemplates[] = {
    {"weapon_pistol", &Bare},      {"weapon_smg", &Bare},        {"weapon_rifle", &Bare},
    {"weapon_shotgun", &Bare},     {"weapon_heavy", &Bare},      {"weapon_laser", &Bare},
    {"opponent_walker", &Bare},    {"opponent_runner", &Bare},   {"opponent_brute", &Bare},
    {"opponent_crawler", &Bare},   {"ground_strip_dusk", &Bare}, {"ground_strip_night", &Bare},
    {"ground_strip_toxic", &Bare},
};

std::map<std::string, engine::TemplateRef>& Registry() {
  static std::map<std::string, engine::TemplateRef> templates = [] {
    std::map<std::string, engine::TemplateRef> table;
    for (const Entry& e : kCatalogueTemplates) table[e.name] = e.make(e.name);
    return table;
  }();
  return templates;
}

}  // namespace

void RegisterTemplate(const std::string& name, engine::TemplateRef t) {
  Registry()[name] = std::move(t);
}

engine::TemplateRef FindTemplate(const std::string& name) {
  auto& templates = Registry();
  auto it = templates.find(name);
  return it == templates.end() ? nullptr : it->second;
}

std::vector<std::string> TemplateNames() {
  std::vector<std::string> names;
  for (const auto& [name, t] : Registry()) names.push_back(name);
  return names;
}

}  // namespace content
