// The four catalogues of the game's content and their records. Records are plain values:
// reading one from a list copies it, and two records with equal fields are equal (templates and
// sprites compare by identity, and the content registry hands out one object per name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace horde {

// How a weapon fires.
enum class GunType : std::int32_t {
  Auto = 0,    // keeps firing while the firing finger stays down
  Pistol = 1,  // one shot per new touch
};

struct Weapon {
  engine::TemplateRef weaponPrefab;  // model created under the player's weapon holder
  engine::Sprite weaponImage;        // small shop tile picture
  engine::Sprite weaponImageBIG;     // large picture: shop detail and announcements
  GunType gunType = GunType::Auto;
  std::int32_t bulletNumberInSingleMug = 0;  // rounds in one magazine
  float damage = 0;                          // life points taken by one shot
  float damageOnUpgrade = 0;                 // added per upgrade, truncated when stored
  float shotFreq = 0;                        // seconds between shots (a period)
  std::int32_t weaponPrice = 0;              // gold; 0 is free
  std::int32_t roundToUnlockLevel = 0;       // stored round from which it may be selected
  bool operator==(const Weapon&) const = default;
};

struct Opponent {
  engine::TemplateRef opponentPrefab;  // carries a SingleOpponent
  std::string name;
  float life = 0;   // travels with the record; hit points come from the round
  float speed = 0;  // world units per physics step
  bool operator==(const Opponent&) const = default;
};

struct Theme {
  engine::Sprite themeBg;              // background picture behind the world
  engine::TemplateRef terrainPrefab;   // ground strip template for the whole game
  engine::Color fogColor{0, 0, 0, 0};  // scene fog; its rgb also tints the loading panel
  bool operator==(const Theme&) const = default;
};

struct Mask {
  engine::Sprite maskSprite;     // worn by opponents and shown when announced
  std::int32_t unlockRound = 0;  // stored round at which it is announced
  bool operator==(const Mask&) const = default;
};

// The catalogue assets: one list each. List order matters for weapons (their ids) and masks.
struct Weapons {
  std::vector<Weapon> weapons;
  bool operator==(const Weapons&) const = default;
};
struct Opponents {
  std::vector<Opponent> opponents;
  bool operator==(const Opponents&) const = default;
};
struct Themes {
  std::vector<Theme> themes;
  bool operator==(const Themes&) const = default;
};
struct Masks {
  std::vector<Mask> masks;
  bool operator==(const Masks&) const = default;
};

}  // namespace horde
