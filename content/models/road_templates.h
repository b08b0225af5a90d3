// The road and what appears on it: a ground strip per theme with its walls and roadside wrecks,
// the finish line, the ammunition crate, the grenade, and the blood and explosion effects.
//
// Sizes chosen for a phone held upright (docs/road.md says why): a lane of ±kLaneHalfWidth
// between the walls, strips kStripWidth wide and kStripLength long.
#pragma once

#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/scene.h"

namespace content {

// The player's steering half-width the road is made for (PlayerController's
// sideWayWalkLimitation in the game scene). The walls stand just outside it.
inline constexpr float kLaneHalfWidth = 4.5f;
// A strip's terrain size: x across the road, z along it.
inline constexpr float kStripWidth = 40;
inline constexpr float kStripLength = 50;

// The themes the strips come in, in the order of the art's theme pictures: "dusk", "night",
// "toxic". Their templates are "ground_strip_<theme>".
const std::vector<std::string>& RoadThemes();

// One ground strip: a Terrain (kStripWidth x kStripLength), a SingleTerrain with its two walls
// (children "LeftWall" and "RightWall", unit models scaled to thickness, height and the strip's
// length), the ground with its markings and the roadside props. Its origin is the strip's left
// near corner. An unknown theme builds the dusk strip under that name.
engine::TemplateRef GroundStripTemplate(const std::string& theme);
// Tagged "FinishLine": a trigger volume across the whole lane and a chequered arch.
engine::TemplateRef FinishLineTemplate();
// Tagged "Ammo": an open crate of rounds with a trigger volume; removes itself once passed.
engine::TemplateRef AmmoPackTemplate();
// A rigid body with a small grenade model; it comes to rest on the road and is gone in 3 s.
engine::TemplateRef GrenadeTemplate();
// A burst of blood that removes itself after 1 s.
engine::TemplateRef BloodSplashTemplate();
// Fire, smoke and debris; removes itself after 2.5 s.
engine::TemplateRef ExplosionTemplate();

// The material of the opponents' masks ("sprite_fog"): unlit, fading into the fog.
engine::Material SpriteFogMaterial();

// Registers "ground_strip_<theme>" for every theme, "finish_line", "ammo_pack", "grenade",
// "blood_splash" and "explosion". Calling it again registers the same templates.
void RegisterRoadTemplates();

}  // namespace content
