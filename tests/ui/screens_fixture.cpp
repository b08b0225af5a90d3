#include "tests/ui/screens_fixture.h"

#include "content/art/art.h"
#include "content/scene/services.h"

namespace horde::testing {

namespace {

// Every run starts on a fresh house client: no answers of an earlier test's requests, no
// forced failures.
void FreshAdClient() {
  engine::HouseAdsClient& client = *engine::HouseAdsClient::Shared();
  client.Reset();
  client.SetInitFailure(std::nullopt);
  client.SetLoadFailure(std::nullopt);
}

}  // namespace

ScreensGame::ScreensGame(FixtureOptions options) : g(options) {
  FreshAdClient();
  g.resources->soundOnImage = content::FindSprite("icon_sound_on");
  g.resources->soundOffImage = content::FindSprite("icon_sound_off");
  g.resources->currencyImage = content::FindSprite("icon_gold");
  engine::Scene& scene = g.engine.scene();
  scene.BeginBuild();
  screens = content::BuildScreens(scene);
  ads = content::BuildAdsManager(scene, scene.CreateObject("Services").transform());
  scene.EndBuild();
  GameManager& game = *g.game;
  game.inGameUIManager = screens.inGame.manager;
  game.tutorialManager = screens.tutorial;
  game.mainMenuUIPanel = screens.mainMenu.menu;
  game.infoPanel = screens.info;
  // The bare lessons step aside: only the real ones run their first-run reset.
  g.tutorial->gameObject().Destroy();
  g.display = screens.inGame.manager;
  g.tutorial = screens.tutorial;
}

ScreensGame::~ScreensGame() { FreshAdClient(); }

void ScreensGame::Press(const engine::Button& button) {
  const engine::Rect r = button.GetComponent<engine::RectTransform>()->screenRect();
  Tap({r.x + r.width / 2, r.y + r.height / 2});
}

std::vector<std::string> ScreensGame::HitsAt(engine::Vec2 screenPoint) {
  std::vector<engine::RaycastResult> hits;
  g.engine.eventSystem().RaycastAll(screenPoint, hits);
  std::vector<std::string> names;
  for (const auto& hit : hits) names.push_back(hit.gameObject->name);
  return names;
}

}  // namespace horde::testing
