// Pages of the shop's tiles: a catalogue of any length shows `tilesPerPage` tiles at a time,
// with a previous and a next button and the page number under the grid while there is more
// than one page. A rebuilt set of tiles opens on the page of the equipped weapon.
#pragma once

#include "platform/object.h"
#include "platform/ui.h"

namespace horde {

class ShopTilePager : public engine::Component {
 public:
  engine::Ref<engine::GridLayoutGroup> grid;  // holds the tiles, in catalogue order
  engine::Ref<engine::GameObject> controls;   // the buttons and the page number, as one
  engine::Ref<engine::Text> pageText;         // "2/3"
  int tilesPerPage = 6;

  void Update() override;
  void NextPage();
  void PreviousPage();
  int page() const { return page_; }
  int pageCount() const { return pageCount_; }

 private:
  int page_ = 0;
  int pageCount_ = 1;
  engine::Ref<engine::GameObject> firstTile_;  // the set of tiles the page belongs to
};

}  // namespace horde
