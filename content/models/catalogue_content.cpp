/*
 * Keeps one table from template name to template, filled with the weapon, opponent and ground
 * strip templates the first time it is needed. Registering, finding and listing all go through
 * that table, so the built-in entries are in place before a registration is stored, and a
 * registration under the same name replaces the built-in one.
 */
#include "content/models/catalogue_content.h"

#include <map>

#include "content/models/opponent_models.h"
#include "content/models/road_templates.h"
#include "content/models/weapon_models.h"

namespace content {

namespace {

// Every template name the catalogue files may use, and what builds it: the player's guns, the
// zombie figures and the ground strips of the three themes.
struct Entry {
  std::string name;
  engine::TemplateRef (*make)(const std::string& variant);
  std::string variant;
};

std::vector<Entry> CatalogueTemplates() {
  std::vector<Entry> table;
  for (const std::string& style : WeaponStyles())
    table.push_back({"weapon_" + style, &WeaponTemplate, style});
  for (const std::string& kind : OpponentKinds())
    table.push_back({"opponent_" + kind, &OpponentTemplate, kind});
  for (const std::string& theme : RoadThemes())
    table.push_back({"ground_strip_" + theme, &GroundStripTemplate, theme});
  return table;
}

// The factories run inside the static's initialiser, so none of them may call RegisterTemplate or
// FindTemplate: that would re-enter the initialiser, which is undefined behaviour.
std::map<std::string, engine::TemplateRef>& Registry() {
  static std::map<std::string, engine::TemplateRef> templates = [] {
    std::map<std::string, engine::TemplateRef> table;
    for (const Entry& e : CatalogueTemplates()) table[e.name] = e.make(e.variant);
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
