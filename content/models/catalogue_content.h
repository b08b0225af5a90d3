// The templates the catalogue files may name ("weapon_rifle", "opponent_brute",
// "ground_strip_night", ...). Sprites are named through content::FindSprite (content/art/art.h).
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace content {

// Makes `name` resolve to `t` (replacing an earlier registration). Models made by the player and
// road content register here; tests register their own.
void RegisterTemplate(const std::string& name, engine::TemplateRef t);
// The template registered under `name`, the same object on every call, or nullptr.
engine::TemplateRef FindTemplate(const std::string& name);
// Every name FindTemplate knows, sorted.
std::vector<std::string> TemplateNames();

}  // namespace content
