// The zombies: procedural low-poly figures, one build and colouring per catalogue kind, with an
// animation controller holding every state an opponent plays.
//
// A copy's object tree (the root faces +z; the spawner turns it to face the player):
//   root            SingleOpponent, Animator
//     Body          pelvis, pivot at the feet (whole-body falls and spins turn about it)
//       Torso       pivot at the waist
//         Head      pivot at the neck
//           MaskPivot   LookAtCamera, in front of the face
//             Mask      maskParent: SpriteRenderer with the mask picture
//         ArmL, ArmR    pivots at the shoulders, hanging down
//       LegL, LegR  pivots at the hips, hanging down
// Every part is a MeshRenderer whose mesh is built once per kind and shared by every copy.
#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/scene.h"

namespace content {

// The kinds the opponent catalogue names as "opponent_<kind>".
const std::vector<std::string>& OpponentKinds();

// The template "opponent_<kind>" (the same object on every call); an unknown kind builds the
// walker's figure under that name.
engine::TemplateRef OpponentTemplate(const std::string& kind);

// The controller shared by every copy of a kind: "Idle1", "Walk1", "Run1", "Bite1", "Attack1",
// "Attack2" loop; "Death1" (falls back), "Death2" (falls forward), "Death3" (crumples),
// "Death4" (spins and falls) play once and hold the last pose.
engine::AnimatorControllerRef OpponentController(const std::string& kind);

// Registers "opponent_<kind>" for every kind. Calling it again registers the same templates.
void RegisterOpponentTemplates();

}  // namespace content
