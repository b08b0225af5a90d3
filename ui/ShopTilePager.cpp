/*
 * Splits the children of the grid into pages by switching their game objects on and off. Update
 * does all the work: it counts the tiles, picks a page when the set has changed, and refreshes the
 * controls. The two page buttons only move page_ and then call Update, so the change shows without
 * waiting for the next frame.
 */
#include "ui/ShopTilePager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "progress/PlayerprefsManager.h"
#include "services/SoundManager.h"

namespace horde {

namespace {

// The tiles that stay: one removed this frame gives its place up at once.
std::vector<engine::GameObject*> Tiles(engine::Transform& parent) {
  std::vector<engine::GameObject*> tiles;
  // Inactive tiles are collected too, since those on other pages are switched off but still count.
  for (engine::Transform* child : parent.children())
    if (!child->gameObject().destroyRequested()) tiles.push_back(&child->gameObject());
  return tiles;
}

}  // namespace

void ShopTilePager::Update() {
  if (!grid) return;
  const std::vector<engine::GameObject*> tiles = Tiles(grid->transform());
  const int perPage = std::max(1, tilesPerPage);
  const int count = static_cast<int>(tiles.size());
  // Rounds up: 13 tiles at 6 per page give (13 + 5) / 6 = 3. An empty grid still has one page.
  pageCount_ = std::max(1, (count + perPage - 1) / perPage);
  engine::GameObject* first = tiles.empty() ? nullptr : tiles.front();
  if (first != firstTile_.get()) {
    // A new set of tiles: show the equipped weapon's page.
    firstTile_ = first ? first->ref() : engine::Ref<engine::GameObject>();
    const int equipped =
        PlayerprefsManager::Instance ? PlayerprefsManager::Instance->SelectedWeapon() : 0;
    // Pages count from zero: weapon 7 at 6 per page opens page 1, displayed as 2.
    page_ = equipped >= 0 && equipped < count ? equipped / perPage : 0;
  }
  page_ = std::clamp(page_, 0, pageCount_ - 1);
  for (int i = 0; i < count; ++i) {
    const bool onPage = i / perPage == page_;
    if (tiles[static_cast<std::size_t>(i)]->activeSelf() != onPage)
      tiles[static_cast<std::size_t>(i)]->SetActive(onPage);
  }
  grid->Layout();
  if (controls && controls->activeSelf() != (pageCount_ > 1)) controls->SetActive(pageCount_ > 1);
  if (pageText) pageText->text = std::to_string(page_ + 1) + "/" + std::to_string(pageCount_);
}

void ShopTilePager::NextPage() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
  page_ = (page_ + 1) % std::max(1, pageCount_);
  Update();
}

void ShopTilePager::PreviousPage() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
  const int pages = std::max(1, pageCount_);
  // Adding pages first avoids a negative remainder: from page 0 of 3, (0 + 3 - 1) % 3 = 2.
  page_ = (page_ + pages - 1) % pages;
  Update();
}

}  // namespace horde
