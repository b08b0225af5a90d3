#include "platform/ui.h"

#include <algorithm>
#include <optional>

#include "platform/engine.h"

namespace engine {
namespace {

// Where an element lies: its rectangle in canvas units before any scale, and the map that the
// local scales from it up to the canvas make of canvas units (q = offset + scale * p).
struct Placement {
  Canvas* canvas = nullptr;
  Rect rect;
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
};

Vec2 Corner(const Rect& r) { return {r.x, r.y}; }
Vec2 Size(const Rect& r) { return {r.width, r.height}; }

Rect AnchoredRect(const RectTransform& rt, const Rect& parent) {
  const Vec2 anchorLow = Corner(parent) + rt.anchorMin * Size(parent);
  const Vec2 anchorHigh = Corner(parent) + rt.anchorMax * Size(parent);
  const Vec2 size = anchorHigh - anchorLow + rt.sizeDelta;
  const Vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * rt.pivot + rt.anchoredPosition;
  const Vec2 low = pivotPoint - size * rt.pivot;
  return {low.x, low.y, size.x, size.y};
}

// The element's own scale `s` about its pivot comes first, then whatever the parents do.
Placement ScaledBy(Placement p, const Rect& rect, Vec2 pivot, Vec2 s) {
  const Vec2 pivotPoint = Corner(rect) + Size(rect) * pivot;
  p.offset += p.scale * (pivotPoint - s * pivotPoint);
  p.scale *= s;
  p.rect = rect;
  return p;
}

Placement Scaled(const Placement& p, const Rect& rect, Vec2 pivot, const Transform& t) {
  return ScaledBy(p, rect, pivot, {t.localScale.x, t.localScale.y});
}

const Vec2 kCentre{0.5f, 0.5f};

Placement CanvasPlacement(Canvas& c) {
  const Vec2 size = c.sizeInUnits();
  const auto* rt = c.GetComponent<RectTransform>();
  Placement p;
  p.canvas = &c;
  return Scaled(p, Rect{0, 0, size.x, size.y}, rt ? rt->pivot : kCentre, c.transform());
}

// The parent's rectangle less the safe insets, which are canvas units and so shrink or grow
// with the scales above.
Rect SafePart(const Placement& parent) {
  const Rect safe = parent.canvas->safeArea();
  const Vec2 full = parent.canvas->sizeInUnits();
  const Vec2 k = glm::abs(parent.scale);
  if (!(k.x > 0 && k.y > 0)) return parent.rect;  // scaled to nothing: empty either way
  const Vec2 low = Vec2{safe.x, safe.y} / k;
  const Vec2 high = (full - Vec2{safe.x + safe.width, safe.y + safe.height}) / k;
  const Rect& r = parent.rect;
  return {r.x + low.x, r.y + low.y, std::max(0.0f, r.width - low.x - high.x),
          std::max(0.0f, r.height - low.y - high.y)};
}

// An element in the safe area, or one that shrinks to fit its rectangle.
Placement SafeOrFitted(const Placement& parent, const RectTransform& rt, const Transform& t) {
  const Rect rect = AnchoredRect(rt, rt.insideSafeArea ? SafePart(parent) : parent.rect);
  const float fit = rt.fitHeight > rect.height ? std::max(0.0f, rect.height) / rt.fitHeight : 1;
  return ScaledBy(parent, rect, rt.pivot, Vec2{t.localScale.x, t.localScale.y} * fit);
}

Placement ChildPlacement(const Placement& parent, const GameObject& child) {
  const auto* rt = child.GetComponent<RectTransform>();
  if (!rt) return Scaled(parent, parent.rect, kCentre, child.transform());
  if (rt->insideSafeArea || rt->fitHeight > 0) return SafeOrFitted(parent, *rt, child.transform());
  return Scaled(parent, AnchoredRect(*rt, parent.rect), rt->pivot, child.transform());
}

// Laid out in the outermost canvas above it, or nowhere.
std::optional<Placement> PlacementOf(const GameObject& obj) {
  if (const Transform* parent = obj.transform().parent())
    if (auto above = PlacementOf(parent->gameObject())) return ChildPlacement(*above, obj);
  if (auto* c = obj.GetComponent<Canvas>()) return CanvasPlacement(*c);
  return std::nullopt;
}

Rect OnScreen(const Placement& p) {
  const float k = p.canvas->scaleFactor();
  const Vec2 a = (p.offset + p.scale * Corner(p.rect)) * k;
  const Vec2 b = (p.offset + p.scale * (Corner(p.rect) + Size(p.rect))) * k;
  const Vec2 low = glm::min(a, b), high = glm::max(a, b);  // a negative scale mirrors
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Where an outermost canvas comes in the scene's depth-first order: its root's place in
// creation order, then the child index at each level below.
std::vector<std::uint64_t> ScenePlace(const GameObject& obj) {
  std::vector<std::uint64_t> place;
  const Transform* t = &obj.transform();
  for (; t->parent(); t = t->parent()) {
    const auto& siblings = t->parent()->children();
    place.push_back(static_cast<std::uint64_t>(std::find(siblings.begin(), siblings.end(), t) -
                                               siblings.begin()));
  }
  place.push_back(t->gameObject().creationOrder());
  std::reverse(place.begin(), place.end());
  return place;
}

// Shown, and not laid out inside another canvas.
bool Outermost(const Canvas& c) {
  if (!c.gameObject().activeInHierarchy()) return false;
  for (const Transform* t = c.transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

template <class Visit>
void WalkElement(GameObject& obj, const Placement& p, Visit& visit) {
  visit(obj, p);
  for (Transform* child : obj.transform().children()) {
    GameObject& c = child->gameObject();
    if (c.activeInHierarchy()) WalkElement(c, ChildPlacement(p, c), visit);
  }
}

}  // namespace

float Canvas::scaleFactor() const {
  return static_cast<float>(std::max(0, engine().input().screenHeight())) / kReferenceHeight;
}

Vec2 Canvas::sizeInUnits() const {
  const Input& in = engine().input();
  if (in.screenHeight() <= 0) return {0, kReferenceHeight};
  return {kReferenceHeight * static_cast<float>(in.screenWidth()) /
              static_cast<float>(in.screenHeight()),
          kReferenceHeight};
}

Rect Canvas::safeArea() const {
  const Vec2 size = sizeInUnits();
  const float k = scaleFactor();
  const ScreenInsets& in = engine().input().safeInsets();
  // In units, never negative (NaN too), and never more than the canvas holds.
  auto units = [k](float pixels, float room) {
    return k > 0 && pixels > 0 ? std::min(pixels / k, room) : 0.0f;
  };
  const float left = units(in.left, size.x);
  const float right = units(in.right, size.x - left);
  const float bottom = units(in.bottom, size.y);
  const float top = units(in.top, size.y - bottom);
  return {left, bottom, size.x - left - right, size.y - bottom - top};
}

Rect RectTransform::rectInCanvas() const {
  if (auto p = PlacementOf(gameObject())) return p->rect;
  return AnchoredRect(*this, Rect{});
}

Rect RectTransform::screenRect() const {
  auto p = PlacementOf(gameObject());
  return p ? OnScreen(*p) : Rect{};
}

Canvas* RectTransform::canvas() const {
  auto p = PlacementOf(gameObject());
  return p ? p->canvas : nullptr;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Rect Graphic::screenRect() const {
  auto p = PlacementOf(gameObject());
  return p ? OnScreen(*p) : Rect{};
}

Vec2 Graphic::pixelScale() const {
  auto p = PlacementOf(gameObject());
  return p ? glm::abs(p->scale) * p->canvas->scaleFactor() : Vec2{0, 0};
}

void Canvas::Awake() { engine().eventSystem().AddCanvas(*this); }

void EventSystem::AddCanvas(Canvas& canvas) { canvases_.push_back(Component::RefOf(&canvas)); }

// Visits every active object under a canvas, in draw order, with its placement: canvases by
// sorting order, ties in the scene's depth-first order.
template <class Visit>
void EventSystem::WalkCanvases(Visit visit) const {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  struct Placed {
    Canvas* canvas;
    std::vector<std::uint64_t> place;
  };
  std::vector<Placed> shown;
  for (const Ref<Canvas>& c : canvases_)
    if (Outermost(*c)) shown.push_back({c.get(), ScenePlace(c->gameObject())});
  std::sort(shown.begin(), shown.end(), [](const Placed& a, const Placed& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder)
      return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.place < b.place;
  });
  for (const Placed& p : shown)
    WalkElement(p.canvas->gameObject(), CanvasPlacement(*p.canvas), visit);
}

void UIImage::setFillAmount(float v) { fill_ = v > 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN reads 0

void Button::Click() {
  if (!interactable) return;
  // A listener may add listeners or remove this button (or the whole scene) under us.
  const auto listeners = listeners_;
  for (const auto& listener : listeners)
    if (listener) listener();
}

void GridLayoutGroup::Update() { Layout(); }

void GridLayoutGroup::Layout() {
  const int perRow = std::max(1, columns);
  int index = 0;
  for (Transform* child : transform().children()) {
    GameObject& obj = child->gameObject();
    // A tile removed this frame gives its cell up at once.
    if (!obj.activeSelf() || obj.destroyRequested()) continue;
    auto* rt = obj.GetComponent<RectTransform>();
    if (!rt) continue;
    const auto column = static_cast<float>(index % perRow);
    const auto row = static_cast<float>(index / perRow);
    ++index;
    rt->anchorMin = rt->anchorMax = rt->pivot = Vec2{0, 1};
    rt->sizeDelta = cellSize;
    rt->anchoredPosition = {column * (cellSize.x + spacing.x),
                            -(paddingTop + row * (cellSize.y + spacing.y))};
  }
}

void EventSystem::CollectGraphics(std::vector<Graphic*>& out) const {
  out.clear();
  WalkCanvases([&](GameObject& obj, const Placement&) {
    obj.ForEachComponent<Graphic>([&](Graphic& g) { out.push_back(&g); });
  });
}

void EventSystem::RaycastAll(Vec2 screenPos, std::vector<RaycastResult>& results) const {
  results.clear();
  int depth = 0;
  WalkCanvases([&](GameObject& obj, const Placement& p) {
    std::optional<Rect> rect;  // computed only for objects that can catch
    auto hit = [&] {
      if (!rect) rect = OnScreen(p);
      return rect->Contains(screenPos);
    };
    bool hasGraphic = false;
    obj.ForEachComponent<Graphic>([&](const Graphic& g) {
      hasGraphic = true;
      if (g.raycastTarget && hit()) results.push_back({obj.ref(), depth});
      ++depth;
    });
    if (!hasGraphic && obj.GetComponent<Button>()) {
      if (hit()) results.push_back({obj.ref(), depth});
      ++depth;
    }
  });
  std::reverse(results.begin(), results.end());
}

std::optional<std::size_t> EventSystem::FirstUncaught(std::span<const Vec2> screenPoints) const {
  // One walk for all the points: each element that catches (as RaycastAll decides) strikes off
  // the points inside it.
  std::vector<bool> caught(screenPoints.size(), false);
  WalkCanvases([&](GameObject& obj, const Placement& p) {
    bool catches = false, hasGraphic = false;
    obj.ForEachComponent<Graphic>([&](const Graphic& g) {
      hasGraphic = true;
      catches = catches || g.raycastTarget;
    });
    if (!catches && (hasGraphic || !obj.GetComponent<Button>())) return;
    const Rect rect = OnScreen(p);
    for (std::size_t i = 0; i < screenPoints.size(); ++i)
      if (!caught[i] && rect.Contains(screenPoints[i])) caught[i] = true;
  });
  for (std::size_t i = 0; i < caught.size(); ++i)
    if (!caught[i]) return i;
  return std::nullopt;
}

Button* EventSystem::ButtonAt(Vec2 screenPos) const {
  std::vector<RaycastResult> hits;
  RaycastAll(screenPos, hits);
  if (hits.empty()) return nullptr;
  for (GameObject* obj = hits.front().gameObject.get(); obj;) {
    if (auto* b = obj->GetComponent<Button>()) return b;
    Transform* parent = obj->transform().parent();
    obj = parent ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

Ref<Button> EventSystem::Forget(int fingerId) {
  Ref<Button> button;
  auto it = std::find_if(presses_.begin(), presses_.end(),
                         [&](const Press& p) { return p.fingerId == fingerId; });
  if (it != presses_.end()) {
    button = it->button;
    presses_.erase(it);
  }
  presses_.erase(
      std::remove_if(presses_.begin(), presses_.end(), [](const Press& p) { return !p.button; }),
      presses_.end());
  if (button)
    button->pressed = std::any_of(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.button == button; });
  return button;
}

void EventSystem::Process() {
  // A listener may reload the scene; the touches of this frame stay as they were.
  const std::vector<Touch> touches = engine_.input().touches();
  for (const Touch& touch : touches) {
    switch (touch.phase) {
      case TouchPhase::Began: {
        Forget(touch.fingerId);  // a lift the backend never reported
        Button* b = ButtonAt(touch.position);
        if (b && b->interactable) {
          presses_.push_back({touch.fingerId, Component::RefOf(b)});
          b->pressed = true;
        }
        break;
      }
      case TouchPhase::Ended: {
        Ref<Button> pressed = Forget(touch.fingerId);
        if (pressed && ButtonAt(touch.position) == pressed.get() && pressed->interactable)
          pressed->Click();
        break;
      }
      case TouchPhase::Canceled:
        Forget(touch.fingerId);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        break;
    }
  }
}

}  // namespace engine
