#include "content/scene/ui_layout.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/art/art.h"
#include "platform/engine.h"
#include "ui/FPSDisplay.h"
#include "ui/GameWonPanel.h"
#include "ui/InGameUIManager.h"
#include "ui/InfoPanel.h"
#include "ui/MainMenuUIPanel.h"
#include "ui/ShopChoiceLook.h"
#include "ui/ShopTilePager.h"
#include "ui/TutorialManager.h"
#include "ui/UISingleWeapon.h"
#include "ui/WeaponTileBadges.h"
#include "ui/WeaponsPanel.h"

namespace content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::Text;
using engine::TextAlign;
using engine::Transform;
using engine::UIImage;
using engine::Vec2;

// Colours: light text on dark plates, one warm accent for what the player may press.
const Color kInk{1, 1, 1, 1};
const Color kOutline{0, 0, 0, 1};
const Color kClear{0, 0, 0, 0};
const Color kCard{0.09f, 0.09f, 0.13f, 0.92f};
const Color kPopup{0.16f, 0.12f, 0.24f, 1};
const Color kShade{0.08f, 0.08f, 0.11f, 0.6f};
const Color kShopBack{0.07f, 0.07f, 0.1f, 1};
const Color kDetail{0.15f, 0.15f, 0.21f, 1};
const Color kTile{0.22f, 0.22f, 0.3f, 1};
const Color kAccent{0.96f, 0.55f, 0.12f, 1};
const Color kGo{0.2f, 0.68f, 0.3f, 1};
const Color kHome{0.2f, 0.45f, 0.85f, 1};
const Color kStop{0.8f, 0.2f, 0.18f, 1};
const Color kUpgradeText{0.55f, 1, 0.5f, 1};
const Color kRoundBadge{0.85f, 0.2f, 0.15f, 1};
const Color kProgress{0.96f, 0.75f, 0.15f, 1};
const Color kCoverDefault{0.12f, 0.1f, 0.14f, 1};  // until the theme tints it
const Color kDeathRed{0.6f, 0.02f, 0.02f, 0.55f};
const Color kWinGlow{0.95f, 0.75f, 0.2f, 0.4f};

// Where an element sits in its parent (see platform/ui.h).
struct Box {
  Vec2 anchorMin;
  Vec2 anchorMax;
  Vec2 pivot;
  Vec2 position;
  Vec2 size;
};

Box Anchored(Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
  return {anchor, anchor, pivot, position, size};
}
const Vec2 kCentre{0.5f, 0.5f};
Box Centred(Vec2 position, Vec2 size) { return Anchored(kCentre, kCentre, position, size); }
// The whole parent, less `inset` on every side.
Box Filling(float inset = 0) { return {{0, 0}, {1, 1}, kCentre, {0, 0}, {-2 * inset, -2 * inset}}; }
// A band across the parent, `top` below its top edge, `inset` in from both sides.
Box TopBand(float top, float height, float inset) {
  return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * inset, height}};
}
Box BottomBand(float bottom, float height, float inset) {
  return {{0, 0}, {1, 0}, {0.5f, 0}, {0, bottom}, {-2 * inset, height}};
}

// Lays boxes one below the other from the parent's top edge: each asks for the gap above it and
// its height, so a taller box moves everything under it.
class Column {
 public:
  explicit Column(float top) : next_(top) {}
  // A TopBand `gap` below the previous box.
  Box Band(float gap, float height, float inset) {
    return TopBand(Take(gap, height), height, inset);
  }
  // A box of `size` centred across the parent, `gap` below the previous one.
  Box Centred(float gap, Vec2 size) {
    return Anchored({0.5f, 1}, {0.5f, 1}, {0, -Take(gap, size.y)}, size);
  }
  // A box of `size` whose left edge is `left` in from the parent's, `gap` below the previous.
  Box Left(float gap, float left, Vec2 size) {
    return Anchored({0, 1}, {0, 1}, {left, -Take(gap, size.y)}, size);
  }
  // The same against the parent's right edge, `right` in from it.
  Box Right(float gap, float right, Vec2 size) {
    return Anchored({1, 1}, {1, 1}, {-right, -Take(gap, size.y)}, size);
  }

 private:
  // The top of a box of `height` placed `gap` below the previous one.
  float Take(float gap, float height) {
    const float top = next_ + gap;
    next_ = top + height;
    return top;
  }
  float next_;
};

GameObject& Node(Scene& scene, Transform& parent, const std::string& name, const Box& box) {
  GameObject& obj = scene.CreateObject(name, &parent);
  auto& rt = obj.AddComponent<engine::RectTransform>();
  rt.anchorMin = box.anchorMin;
  rt.anchorMax = box.anchorMax;
  rt.pivot = box.pivot;
  rt.anchoredPosition = box.position;
  rt.sizeDelta = box.size;
  return obj;
}

// Anchors the element to the part of its parent that no notch, rounded corner or home indicator
// covers: what is read or touched keeps clear of them while backgrounds fill the screen.
GameObject& KeepSafe(GameObject& obj) {
  obj.GetComponent<engine::RectTransform>()->insideSafeArea = true;
  return obj;
}
template <class C>
C& KeepSafe(C& component) {
  KeepSafe(component.gameObject());
  return component;
}

UIImage& Paint(GameObject& obj, const char* sprite, Color color, bool catchesTouches) {
  auto& image = obj.AddComponent<UIImage>();
  image.sprite = sprite ? FindSprite(sprite) : nullptr;
  image.color = color;
  image.raycastTarget = catchesTouches;
  return image;
}

UIImage& Picture(Scene& scene, Transform& parent, const std::string& name, const Box& box,
                 const char* sprite, Color color = kInk, bool catchesTouches = false) {
  return Paint(Node(scene, parent, name, box), sprite, color, catchesTouches);
}

Text& Write(GameObject& obj, std::string text, float fontSize, TextAlign align) {
  auto& t = obj.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.align = align;
  t.bold = true;
  t.color = kInk;
  t.outline = kOutline;
  return t;
}

Text& Label(Scene& scene, Transform& parent, const std::string& name, const Box& box,
            std::string text, float fontSize, TextAlign align = TextAlign::Center) {
  return Write(Node(scene, parent, name, box), std::move(text), fontSize, align);
}

// A rounded plate that takes the touch, with an icon and, under it, an optional caption.
Button& PlateButton(Scene& scene, Transform& parent, const std::string& name, const Box& box,
                    Color plate, const char* icon, const char* caption = nullptr) {
  GameObject& obj = Node(scene, parent, name, box);
  Paint(obj, "panel_round", plate, true);
  const float iconSize = std::min(box.size.x, box.size.y) * (caption ? 0.55f : 0.7f);
  if (icon) {
    Picture(scene, obj.transform(), "Icon",
            Anchored({0.5f, caption ? 0.62f : 0.5f}, kCentre, {0, 0}, {iconSize, iconSize}), icon);
  }
  if (caption) Label(scene, obj.transform(), "Caption", BottomBand(6, 34, 4), caption, 26);
  return obj.AddComponent<Button>();
}

template <class T>
Ref<T> RefTo(T& c) {
  return engine::Component::RefOf(&c);
}

// The game-over and round-complete panels share one frame: a clear full-screen image that
// takes every touch, a card, a header and the restart and home buttons at the card's foot. The
// card stands low, so that its buttons lie under the spot where the firing finger rests: a
// player still tapping to shoot after the round ended presses nothing.
struct EndPanel {
  GameObject* root;
  GameObject* card;
  Text* header;
  Button* restart;
  Button* home;
};

EndPanel BuildEndPanel(Scene& scene, Transform& canvas, const std::string& name, float cardHeight,
                       float headerHeight, const std::string& header, float headerSize) {
  GameObject& root = Node(scene, canvas, name, Filling());
  Paint(root, "white", kClear, true);
  GameObject& card = KeepSafe(Node(scene, root.transform(), "Card",
                                   Anchored({0.5f, 0}, {0.5f, 0}, {0, 64}, {380, cardHeight})));
  Paint(card, "panel_round", kCard, false);
  Text& title =
      Label(scene, card.transform(), "Header", TopBand(28, headerHeight, 16), header, headerSize);
  Button& restart = PlateButton(scene, card.transform(), "RestartButton",
                                Anchored({0.5f, 0}, {0.5f, 0}, {-86, 24}, {148, 148}), kGo,
                                "icon_restart", "RETRY");
  Button& home =
      PlateButton(scene, card.transform(), "HomeButton",
                  Anchored({0.5f, 0}, {0.5f, 0}, {86, 24}, {148, 148}), kHome, "icon_home", "HOME");
  root.SetActive(false);
  return {&root, &card, &title, &restart, &home};
}

// Restart asks for an interstitial and reloads; home goes back to the menu by reloading
// without one.
void BindEndButtons(const EndPanel& panel, horde::InGameUIManager& manager, engine::Engine& e) {
  Ref<horde::InGameUIManager> m = RefTo(manager);
  engine::BindClick(*panel.restart, m, &horde::InGameUIManager::RestartButtonPressed);
  engine::Engine* owner = &e;
  panel.home->AddListener([m, owner] {
    if (!m) return;
    m->HomeButtonPressed();
    owner->RequestSceneLoad(owner->activeSceneName());
  });
}

GameObject& RoundBadge(Scene& scene, Transform& parent, const std::string& name, Vec2 anchor,
                       Vec2 pivot) {
  GameObject& badge = Node(scene, parent, name, Anchored(anchor, pivot, {0, 0}, {72, 72}));
  Paint(badge, "circle", kRoundBadge, false);
  return badge;
}

void BuildTile(GameObject& root) {
  Scene& scene = root.scene();
  root.AddComponent<engine::RectTransform>();  // the shop's grid places and sizes it
  Paint(root, "panel_round", kTile, true);
  auto& button = root.AddComponent<Button>();
  // The equipped tile's frame: an accent plate with the tile's colour inset, under the picture.
  GameObject& frame = Node(scene, root.transform(), "Highlight", Filling());
  Paint(frame, "panel_round", kAccent, false);
  Picture(scene, frame.transform(), "Inset", Filling(5), "panel_round", kTile);
  frame.SetActive(false);
  // The weapon's picture comes when the tile is filled in.
  UIImage& picture = Picture(scene, root.transform(), "Picture", Filling(10), nullptr);
  picture.preserveAspect = true;
  // Over the dimmed picture while the weapon is locked: a lock and the round that opens it.
  GameObject& lock = Node(scene, root.transform(), "Lock", Filling());
  Picture(scene, lock.transform(), "Icon", Anchored({1, 1}, {1, 1}, {-6, -6}, {34, 34}),
          "icon_lock");
  Text& round = Label(scene, lock.transform(), "Round", BottomBand(4, 28, 0), "", 22);
  lock.SetActive(false);
  auto& tile = root.AddComponent<horde::UISingleWeapon>();
  tile.thisButton = RefTo(button);
  tile.weaponImage = RefTo(picture);
  auto& badges = root.AddComponent<horde::WeaponTileBadges>();
  badges.tile = RefTo(tile);
  badges.lockBadge = lock.ref();
  badges.lockRoundText = RefTo(round);
  badges.highlightFrame = frame.ref();
}

// The shop's top bar: the player's gold on the left, the exit on the right.
void BuildShopTopBar(Scene& scene, Transform& shopRoot, const Box& box, horde::WeaponsPanel& shop,
                     MainMenuRefs& refs) {
  GameObject& top = Node(scene, shopRoot, "TopBar", box);
  GameObject& gold =
      Node(scene, top.transform(), "Gold", Anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {230, 72}));
  Picture(scene, gold.transform(), "Coin", Anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {60, 60}),
          "icon_gold");
  Text& goldText = Label(scene, gold.transform(), "Amount",
                         {{0, 0}, {1, 1}, {0, 0.5f}, {72, 0}, {-72, 0}}, "0", 44, TextAlign::Left);
  Button& exit =
      PlateButton(scene, top.transform(), "ExitButton",
                  Anchored({1, 0.5f}, {1, 0.5f}, {0, 0}, {104, 104}), kStop, "icon_close");
  engine::BindClick(exit, refs.shop, &horde::WeaponsPanel::ExitButtonPressed);
  shop.playerGold = RefTo(goldText);
  refs.shopExit = RefTo(exit);
}

// The shown weapon's card: its picture across the top; under it, its damage on the left and,
// on the right, what an upgrade adds over the button that buys it.
void BuildShopDetail(Scene& scene, Transform& shopRoot, const Box& box, horde::WeaponsPanel& shop,
                     MainMenuRefs& refs) {
  GameObject& detail = Node(scene, shopRoot, "Detail", box);
  Paint(detail, "panel_round", kDetail, false);
  Transform& d = detail.transform();
  Column left(0);
  UIImage& big = Picture(scene, d, "WeaponPicture", left.Band(12, 136, 16), nullptr);
  big.preserveAspect = true;
  Column right = left;
  GameObject& damage = Node(scene, d, "Damage", left.Left(12, 16, {150, 100}));
  Label(scene, damage.transform(), "Caption", TopBand(0, 32, 0), "DAMAGE", 26);
  Text& damageText = Label(scene, damage.transform(), "Value", TopBand(34, 62, 0), "0", 52);
  Text& amount = Label(scene, d, "UpgradeAmount", right.Right(10, 16, {176, 48}), "+ 0", 40);
  amount.color = kUpgradeText;
  Button& upgrade = PlateButton(scene, d, "UpgradeButton", right.Right(6, 16, {176, 104}), kAccent,
                                nullptr, "UPGRADE");
  Transform& u = upgrade.gameObject().transform();
  Picture(scene, u, "Coin", Anchored({0.5f, 0.62f}, {1, 0.5f}, {-4, 0}, {44, 44}), "icon_gold");
  Text& upgradePrice =
      Label(scene, u, "Price", Anchored({0.5f, 0.62f}, {0, 0.5f}, {2, 0}, {80, 50}), "75", 40,
            TextAlign::Left);
  engine::BindClick(upgrade, refs.shop, &horde::WeaponsPanel::IncreaseDamageButtonPressed);
  shop.weaponImage = RefTo(big);
  shop.weaponDamage = RefTo(damageText);
  shop.increaseDamageAmountText = RefTo(amount);
  shop.increaseDamagePriceText = RefTo(upgradePrice);
  refs.upgradeButton = RefTo(upgrade);
}

// The use and purchase buttons share one place; their caption lies over both, so that it
// shows on whichever is shown (ShopChoiceLook puts it above the price when buying).
void BuildShopChoice(Scene& scene, Transform& shopRoot, const Box& box, horde::WeaponsPanel& shop,
                     MainMenuRefs& refs) {
  GameObject& choice = Node(scene, shopRoot, "Choice", box);
  Transform& ch = choice.transform();
  Button& use = PlateButton(scene, ch, "UseButton", Filling(), kGo, nullptr);
  Button& buy = PlateButton(scene, ch, "PurchaseButton", Filling(), kAccent, nullptr);
  Transform& b = buy.gameObject().transform();
  GameObject& priceRow = Node(scene, b, "PriceRow", {{0, 0}, {1, 0.5f}, kCentre, {0, 4}, {0, 0}});
  Picture(scene, priceRow.transform(), "Coin", Anchored({0.5f, 0.5f}, {1, 0.5f}, {-8, 0}, {40, 40}),
          "icon_gold");
  Text& priceText =
      Label(scene, priceRow.transform(), "Price",
            Anchored({0.5f, 0.5f}, {0, 0.5f}, {-4, 0}, {110, 46}), "0", 38, TextAlign::Left);
  Text& selectText = Label(scene, ch, "Caption", Filling(), "Select", 38);
  auto lockOn = [&](Button& button) {
    GameObject& lock = Node(scene, button.gameObject().transform(), "Lock",
                            Anchored({1, 1}, {0.5f, 0.5f}, {-10, -10}, {44, 44}));
    Paint(lock, "icon_lock", kInk, false);
    lock.SetActive(false);
    return lock.ref();
  };
  auto& look = choice.AddComponent<horde::ShopChoiceLook>();
  look.shop = refs.shop;
  look.caption = RefTo(*selectText.GetComponent<engine::RectTransform>());
  look.usePlate = RefTo(*use.GetComponent<UIImage>());
  look.purchasePlate = RefTo(*buy.GetComponent<UIImage>());
  look.useColor = kGo;
  look.purchaseColor = kAccent;
  look.useLock = lockOn(use);
  look.purchaseLock = lockOn(buy);
  for (Button* pick : {&use, &buy})
    engine::BindClick(*pick, refs.shop, &horde::WeaponsPanel::SelectButtonPressed);
  shop.useButton = use.gameObject().ref();
  shop.purchaseButton = buy.gameObject().ref();
  shop.weaponPriceText = RefTo(priceText);
  shop.selectButtonText = RefTo(selectText);
  refs.useButton = RefTo(use);
  refs.purchaseButton = RefTo(buy);
}

// One page of weapon tiles and, under it, the page buttons, shown only for a catalogue of more
// than one page.
void BuildShopTiles(Scene& scene, Transform& shopRoot, Column& column, horde::WeaponsPanel& shop,
                    MainMenuRefs& refs) {
  // Three tiles a row fit the narrowest phone: 3 x 112 + 2 x 16 = 368 units; a page is two rows.
  GameObject& tiles = Node(scene, shopRoot, "Tiles", column.Centred(16, {368, 208}));
  auto& grid = tiles.AddComponent<engine::GridLayoutGroup>();
  grid.cellSize = {112, 96};
  grid.spacing = {16, 16};
  grid.columns = 3;
  auto& pager = tiles.AddComponent<horde::ShopTilePager>();
  pager.grid = RefTo(grid);
  pager.tilesPerPage = 6;
  GameObject& pages = Node(scene, shopRoot, "Pages", column.Centred(12, {368, 96}));
  Ref<horde::ShopTilePager> pagerRef = RefTo(pager);
  Button& previous =
      PlateButton(scene, pages.transform(), "PreviousPage",
                  Anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {112, 96}), kTile, "icon_previous");
  engine::BindClick(previous, pagerRef, &horde::ShopTilePager::PreviousPage);
  Button& next = PlateButton(scene, pages.transform(), "NextPage",
                             Anchored({1, 0.5f}, {1, 0.5f}, {0, 0}, {112, 96}), kTile, "icon_next");
  engine::BindClick(next, pagerRef, &horde::ShopTilePager::NextPage);
  pager.pageText =
      RefTo(Label(scene, pages.transform(), "Page", Centred({0, 0}, {120, 60}), "1/1", 38));
  pager.controls = pages.ref();
  pages.SetActive(false);
  shop.weaponsParent = tiles.ref();
  refs.pager = pagerRef;
  refs.previousPage = RefTo(previous);
  refs.nextPage = RefTo(next);
}

// The weapon shop inside the menu, hidden until the menu shows it; its component and buttons
// go to `refs`.
GameObject& BuildShop(Scene& scene, Transform& menuRoot, MainMenuRefs& refs) {
  // Modal over the menu, so its backdrop takes every touch.
  GameObject& shopObj = Node(scene, menuRoot, "WeaponsPanel", Filling());
  Paint(shopObj, "white", kShopBack, true);
  auto& shop = shopObj.AddComponent<horde::WeaponsPanel>();
  refs.shop = RefTo(shop);
  shop.mainMenuUIPanel = refs.menu;
  shop.singleWeaponPrefab = WeaponTileTemplate();
  // From the top: gold and exit, the shown weapon's card, the use or purchase button, one page
  // of tiles and the page buttons. The column takes the whole canvas's height; where a notch
  // and a home indicator leave less, it is drawn smaller to fit between them.
  GameObject& content = KeepSafe(
      Node(scene, shopObj.transform(), "Content", {{0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}}));
  content.GetComponent<engine::RectTransform>()->fitHeight = engine::Canvas::kReferenceHeight;
  Transform& s = content.transform();
  Column column(40);
  BuildShopTopBar(scene, s, column.Band(0, 104, 32), shop, refs);
  BuildShopDetail(scene, s, column.Band(12, 332, 32), shop, refs);
  BuildShopChoice(scene, s, column.Centred(12, {260, 104}), shop, refs);
  BuildShopTiles(scene, s, column, shop, refs);
  shopObj.SetActive(false);
  return shopObj;
}

}  // namespace

namespace {

// The round bar across the top, and the kill counter under its left end.
void BuildRoundBar(Scene& scene, Transform& playing, horde::InGameUIManager& manager) {
  Column display(60);
  GameObject& bar = Node(scene, playing, "TopBar", display.Band(0, 72, 32));
  GameObject& current = RoundBadge(scene, bar.transform(), "CurrentRound", {0, 0.5f}, {0, 0.5f});
  GameObject& next = RoundBadge(scene, bar.transform(), "NextRound", {1, 0.5f}, {1, 0.5f});
  Text& currentText = Label(scene, current.transform(), "Number", Filling(), "1", 38);
  Text& nextText = Label(scene, next.transform(), "Number", Filling(), "2", 38);
  GameObject& trough = Node(scene, bar.transform(), "Progress",
                            {{0, 0.5f}, {1, 0.5f}, kCentre, {0, 0}, {-(72 + 12) * 2, 28}});
  Paint(trough, "progress_bg", kInk, false);
  UIImage& fill =
      Picture(scene, trough.transform(), "Fill", Filling(3), "progress_fill", kProgress);
  fill.fillMethod = engine::FillMethod::Horizontal;
  fill.setFillAmount(0);

  GameObject& kills = Node(scene, playing, "Kills", display.Left(16, 32, {200, 64}));
  Picture(scene, kills.transform(), "Icon", Anchored({0, 0.5f}, {0, 0.5f}, {0, 0}, {48, 60}),
          "zombie_body");
  Text& killText = Label(scene, kills.transform(), "Count",
                         {{0, 0}, {1, 1}, {0, 0.5f}, {60, 0}, {-60, 0}}, "0", 46, TextAlign::Left);
  manager.levelProgressBar = RefTo(fill);
  manager.currentRoundText = RefTo(currentText);
  manager.nextRoundText = RefTo(nextText);
  manager.currentKills = RefTo(killText);
}

// The ammo count in the bottom left corner, the grenade button with its refill in the right.
void BuildAmmoAndGrenade(Scene& scene, Transform& playing, horde::InGameUIManager& manager,
                         InGameUiRefs& refs) {
  GameObject& ammo = Node(scene, playing, "Ammo", Anchored({0, 0}, {0, 0}, {32, 48}, {220, 96}));
  Label(scene, ammo.transform(), "Caption", TopBand(0, 30, 0), "AMMO", 26, TextAlign::Left);
  Text& ammoText =
      Label(scene, ammo.transform(), "Count", BottomBand(0, 62, 0), "0/0", 48, TextAlign::Left);

  const Box grenadeBox = Anchored({1, 0}, {1, 0}, {-32, 48}, {136, 136});
  Picture(scene, playing, "GrenadeSlot", grenadeBox, "circle", kShade);
  GameObject& grenade = Node(scene, playing, "GrenadeButton", grenadeBox);
  UIImage& refill = Paint(grenade, "radial_fill", kAccent, true);
  refill.fillMethod = engine::FillMethod::Radial360;
  auto& grenadeButton = grenade.AddComponent<Button>();
  Picture(scene, grenade.transform(), "Icon", Centred({0, 0}, {92, 92}), "icon_grenade");
  engine::BindClick(grenadeButton, refs.manager, &horde::InGameUIManager::GrenadeUsed);
  manager.ammoStatus = RefTo(ammoText);
  manager.grenadeProgressImage = RefTo(refill);
  refs.grenadeButton = RefTo(grenadeButton);
}

// Overlays that fill up over the display when the round ends; they never take a touch and
// start empty, as the display's reset leaves them.
void BuildRoundEndOverlays(Scene& scene, Transform& canvas, horde::InGameUIManager& manager) {
  UIImage& dead = Picture(scene, canvas, "DeadEffect", Filling(), "white", kDeathRed);
  dead.fillMethod = engine::FillMethod::Vertical;
  dead.setFillAmount(0);
  UIImage& won = Picture(scene, canvas, "GameWonBg", Filling(), "white", kWinGlow);
  won.fillMethod = engine::FillMethod::Vertical;
  won.setFillAmount(0);
  manager.deadEffect = RefTo(dead);
  manager.gameWonBg = RefTo(won);
}

// The waving zombie on the round-complete card.
void BuildWavingZombie(Scene& scene, const EndPanel& win, InGameUiRefs& refs) {
  GameObject& body = Node(scene, win.card->transform(), "ZombieBody", Centred({0, 10}, {150, 188}));
  Paint(body, "zombie_body", kInk, false);
  // The arm hangs from its shoulder: the pivot sits at the top of its picture.
  GameObject& arm = Node(scene, body.transform(), "ZombieArm",
                         Anchored({0.8f, 0.72f}, {0.5f, 1}, {0, 0}, {52, 140}));
  Paint(arm, "zombie_arm", kInk, false);
  auto& figure = win.root->AddComponent<horde::GameWonPanel>();
  figure.zombieBody = body.ref();
  figure.zombieArm = arm.ref();
  refs.gameWonFigure = RefTo(figure);
}

}  // namespace

InGameUiRefs BuildInGameUI(Scene& scene, Transform& canvas) {
  InGameUiRefs refs;
  GameObject& host = Node(scene, canvas, "InGameUI", Filling());
  auto& manager = host.AddComponent<horde::InGameUIManager>();
  refs.manager = RefTo(manager);

  // Playing display: only the grenade button takes touches, so the rest of the right half
  // fires and the left half steers.
  GameObject& playing = KeepSafe(Node(scene, canvas, "PlayingPanel", Filling()));
  BuildRoundBar(scene, playing.transform(), manager);
  BuildAmmoAndGrenade(scene, playing.transform(), manager, refs);
  playing.SetActive(false);
  manager.playingPanel = playing.ref();

  BuildRoundEndOverlays(scene, canvas, manager);

  EndPanel over = BuildEndPanel(scene, canvas, "GameOverPanel", 380, 96, "GAME OVER", 54);
  Label(scene, over.card->transform(), "Line", TopBand(126, 40, 16), "The horde got you", 30);
  EndPanel win = BuildEndPanel(scene, canvas, "GameWonPanel", 620, 150, "Round 1\nComplete", 56);
  BuildWavingZombie(scene, win, refs);
  BindEndButtons(over, manager, scene.engine());
  BindEndButtons(win, manager, scene.engine());
  manager.gameOverPanel = over.root->ref();
  manager.gameWonPanel = win.root->ref();
  manager.headerText = RefTo(*win.header);
  refs.gameOverRestart = RefTo(*over.restart);
  refs.gameOverHome = RefTo(*over.home);
  refs.gameWonRestart = RefTo(*win.restart);
  refs.gameWonHome = RefTo(*win.home);
  return refs;
}

engine::TemplateRef WeaponTileTemplate() {
  static const engine::TemplateRef tile =
      std::make_shared<const engine::Template>(engine::Template{"WeaponTile", BuildTile});
  return tile;
}

MainMenuRefs BuildMainMenu(Scene& scene, Transform& canvas) {
  MainMenuRefs refs;
  GameObject& root = Node(scene, canvas, "MainMenuPanel", Filling());
  auto& menu = root.AddComponent<horde::MainMenuUIPanel>();
  refs.menu = RefTo(menu);
  Ref<horde::MainMenuUIPanel> self = refs.menu;

  Text& round =
      KeepSafe(Label(scene, root.transform(), "RoundTitle", TopBand(150, 100, 32), "Round 1", 76));
  refs.hint = RefTo(KeepSafe(Label(scene, root.transform(), "Hint", BottomBand(48, 90, 32),
                                   "Tap the right side to start", 34)));

  // The buttons keep to the left half and the top corner: the right half starts the round.
  GameObject& buttons = KeepSafe(Node(scene, root.transform(), "Buttons", Filling()));
  Button& sound = PlateButton(scene, buttons.transform(), "SoundButton",
                              Anchored({0, 1}, {0, 1}, {32, -64}, {104, 104}), kShade, nullptr);
  UIImage& soundIcon = Picture(scene, sound.gameObject().transform(), "Icon",
                               Centred({0, 0}, {76, 76}), "icon_sound_on");
  engine::BindClick(sound, self, &horde::MainMenuUIPanel::SoundButtonPressed);
  // Pivot in the middle, so the wiggle turns it in place.
  Button& weapons = PlateButton(scene, buttons.transform(), "WeaponButton",
                                Anchored({0, 0}, kCentre, {32 + 80, 150 + 80}, {160, 160}), kAccent,
                                "icon_shop", "WEAPONS");
  engine::BindClick(weapons, self, &horde::MainMenuUIPanel::WeaponsPanelPressed);
  refs.soundButton = RefTo(sound);
  refs.weaponButton = RefTo(weapons);
  buttons.SetActive(false);

  GameObject& cover = Node(scene, root.transform(), "LoadingPanel", Filling());
  refs.cover = RefTo(Paint(cover, "white", kCoverDefault, true));
  KeepSafe(Label(scene, cover.transform(), "Title",
                 {{0, 0.5f}, {1, 0.5f}, kCentre, {0, 70}, {-48, 220}}, "HORDE\nRUN", 96));
  KeepSafe(Label(scene, cover.transform(), "Subtitle",
                 {{0, 0.5f}, {1, 0.5f}, kCentre, {0, -90}, {-48, 50}}, "Get ready", 34));

  GameObject& shopObj = BuildShop(scene, root.transform(), refs);

  menu.loadingPanel = RefTo(*cover.GetComponent<engine::RectTransform>());
  menu.weaponsPanel = RefTo(*shopObj.GetComponent<engine::RectTransform>());
  menu.soundButtonImage = RefTo(soundIcon);
  menu.currentRound = RefTo(round);
  menu.buttons = buttons.ref();
  menu.selectWeaponButton = weapons.gameObject().ref();
  root.SetActive(false);
  return refs;
}

Ref<horde::TutorialManager> BuildTutorial(Scene& scene, Transform& canvas) {
  GameObject& root = Node(scene, canvas, "Tutorial", Filling());
  auto& tutorial = root.AddComponent<horde::TutorialManager>();

  // The hands point with their fingertip, at the top of the picture.
  GameObject& fire = KeepSafe(Node(scene, root.transform(), "FireTutorial", Filling()));
  UIImage& fireHand = Picture(scene, fire.transform(), "FireHand",
                              Anchored({0.75f, 0.5f}, {0.5f, 1}, {0, 0}, {120, 120}), "hand");
  Label(scene, fire.transform(), "Text",
        {{0.5f, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -140}, {-32, 110}}, "Tap here to shoot", 34);
  fire.SetActive(false);

  // Steering turns only for a finger faster than the hand swings: the words and the streaked
  // arrow above the hand ask for a quick flick, not for the hand's slow drag.
  GameObject& move = KeepSafe(Node(scene, root.transform(), "MoveTutorial", Filling()));
  Picture(scene, move.transform(), "SwipeCue",
          Anchored({0.25f, 0.45f}, {0.5f, 0}, {0, 12}, {150, 150}), "icon_swipe");
  UIImage& moveHand = Picture(scene, move.transform(), "MoveHand",
                              Anchored({0.25f, 0.45f}, {0.5f, 1}, {0, 0}, {110, 110}), "hand");
  Label(scene, move.transform(), "Text",
        {{0, 0.45f}, {0.5f, 0.45f}, {0.5f, 1}, {0, -140}, {-32, 110}}, "Swipe fast to steer", 34);
  move.SetActive(false);

  tutorial.fireTutorialPanel = fire.ref();
  tutorial.fireTutorialHand = fireHand.gameObject().ref();
  tutorial.moveTutorialPanel = move.ref();
  tutorial.moveTutorialHand = RefTo(*moveHand.GetComponent<engine::RectTransform>());
  return RefTo(tutorial);
}

Ref<horde::InfoPanel> BuildInfoPanel(Scene& scene, Transform& canvas) {
  // The component stays on the container, so hiding the pop-up does not end its own closing.
  GameObject& root = Node(scene, canvas, "InfoPanel", Filling());
  auto& info = root.AddComponent<horde::InfoPanel>();
  // High enough to leave the round-complete buttons under it in view.
  GameObject& popup =
      KeepSafe(Node(scene, root.transform(), "Popup", Centred({0, 150}, {380, 420})));
  Paint(popup, "panel_round", kPopup, true);
  Text& header = Label(scene, popup.transform(), "Header", TopBand(24, 120, 20), "", 44);
  UIImage& item = Picture(scene, popup.transform(), "Item", Centred({0, -10}, {260, 150}), nullptr);
  item.preserveAspect = true;
  Button& close =
      PlateButton(scene, popup.transform(), "CloseButton",
                  Anchored({0.5f, 0}, {0.5f, 0}, {0, 28}, {128, 104}), kAccent, "icon_close");
  Ref<horde::InfoPanel> self = RefTo(info);
  engine::BindClick(close, self, &horde::InfoPanel::ClosePanelButotnPressed);
  popup.SetActive(false);
  info.panel = popup.ref();
  info.headerText = RefTo(header);
  info.relatedItemImage = RefTo(item);
  return self;
}

Ref<horde::FPSDisplay> BuildFpsDisplay(Scene& scene, Transform& canvas) {
  Text& text = KeepSafe(Label(scene, canvas, "FPS", Anchored({0, 1}, {0, 1}, {24, -14}, {150, 30}),
                              "", 22, TextAlign::Left));
  auto& fps = text.gameObject().AddComponent<horde::FPSDisplay>();
  fps.fpsDisplayText = RefTo(text);
  return RefTo(fps);
}

ScreensRefs BuildScreens(Scene& scene, Transform* parent) {
  ScreensRefs refs;
  GameObject& canvasObj = scene.CreateObject("Canvas", parent);
  refs.canvas = RefTo(canvasObj.AddComponent<engine::Canvas>());
  Transform& canvas = canvasObj.transform();
  refs.inGame = BuildInGameUI(scene, canvas);
  refs.mainMenu = BuildMainMenu(scene, canvas);
  refs.tutorial = BuildTutorial(scene, canvas);
  refs.info = BuildInfoPanel(scene, canvas);
  refs.fps = BuildFpsDisplay(scene, canvas);
  refs.inGame.manager->mainMenuPanel = refs.mainMenu.menu->gameObject().ref();
  return refs;
}

}  // namespace content
