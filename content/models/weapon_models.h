// The player's guns: procedural low-poly models, one look per catalogue weapon style, each with
// its shot sound, muzzle flash and animation controller.
//
// A copy's object tree (the barrel points along +z; the holder under the camera places it):
//   root        AudioSource with the style's shot
//     Model     Animator with the weapon states, MeshRenderer (drawn in view space), the
//               WeaponStance that brings a finished one-shot state back to idling or running
//     Muzzle    ParticleSystem at the barrel's tip
#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace content {

// The styles the weapon catalogue names as "weapon_<style>".
const std::vector<std::string>& WeaponStyles();

// The template "weapon_<style>" (the same object on every call); an unknown style builds the
// pistol's look under that name.
engine::TemplateRef WeaponTemplate(const std::string& style);

// The controller of a style: "PlayerIdle" and "PlayerRun" loop; "PlayerFire" (recoil),
// "PlayerReload" (down, swap, up) and "PlayerThrowGrenade" play once and hold, and the model's
// WeaponStance then plays the idling or running state the gun was in before. Only
// "PlayerReload" carries the WeaponAnimation exit hook.
engine::AnimatorControllerRef WeaponController(const std::string& style);

// Registers "weapon_<style>" for every style. Called before the catalogues are loaded; calling
// it again registers the same templates.
void RegisterWeaponTemplates();

// On the gun's model: once a one-shot state (fire, reload, throw) has finished and holds its
// last pose, plays again the looping state the gun was in before it, so a shot fired while
// running goes back to running and a reload finished after the round ended goes back to idling.
class WeaponStance : public engine::Component {
 public:
  // The looping state to come back to; "PlayerIdle" until the gun has been seen in another.
  const std::string& baseState() const { return baseState_; }
  void Update() override;

 private:
  std::string baseState_ = "PlayerIdle";
};

}  // namespace content
