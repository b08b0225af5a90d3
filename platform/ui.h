// User interface: a portrait canvas that scales with the screen, rectangular elements, images,
// texts, buttons, a grid for tiles, and the event system that ray-casts them.
//
// Layout units: the canvas is kReferenceHeight units high whatever the screen; its width
// follows the screen's aspect (960 x width / height), and a unit is height / 960 pixels.
// Anchored positions have y up, as screen positions do, with the origin at the bottom-left.
//
// An element's rectangle comes from its parent's: the anchors pick a sub-rectangle of the
// parent (fractions), the size is that span plus sizeDelta, and the pivot sits at the point
// of the anchor rectangle chosen by the pivot fractions, moved by anchoredPosition. The canvas
// object spans the whole canvas; an object without a RectTransform inside a canvas passes
// its parent's rectangle on unchanged. A nested Canvas is laid out as a plain element of the
// outermost one and draws in its order.
//
// Local scale (x, y) shrinks or grows an element and everything below it about its pivot;
// rotation is not used for layout or hit tests.
//
// The safe area is the part of the canvas that no notch, rounded corner or home indicator
// covers (the screen's safe insets, see input.h). An element marked insideSafeArea anchors to
// its parent's rectangle less those insets, so a read-out, button or panel on a parent that
// spans the canvas keeps clear of them while backgrounds still fill the screen.
//
// Draw order: canvases by sortingOrder (ties in scene order), then the hierarchy depth-first,
// so children draw over their parent and a later sibling over an earlier one. Touches go to
// the topmost element first.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // bottom-left corner and size
  // An empty rectangle (an element scaled to nothing) contains no point, not even its corner.
  bool empty() const { return !(width > 0 && height > 0); }
  bool Contains(Vec2 p) const {
    return !empty() && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
};

// The root of a UI tree. Elements below it are laid out in layout units.
class Canvas : public Component {
 public:
  static constexpr float kReferenceHeight = 960;
  int sortingOrder = 0;  // higher canvases draw over (and catch touches before) lower ones
  // Screen pixels per layout unit.
  float scaleFactor() const;
  Vec2 sizeInUnits() const;
  // The safe area in layout units: the whole canvas less the screen's safe insets.
  Rect safeArea() const;
  void Awake() override;  // joins the event system's canvases
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // offset of the pivot from the anchor, layout units, y up
  Vec2 sizeDelta{100, 100};     // size beyond the anchors' span, layout units
  bool insideSafeArea = false;  // anchors to the parent less the safe insets (see the top)
  // Above 0: a rectangle shorter than this many units shrinks the element and everything
  // below it about its pivot, by the height it has over this, as a local scale would; a
  // column laid out for this height then fits whatever the safe area leaves.
  float fitHeight = 0;

  // The element's rectangle in layout units of its canvas (scale of the transform ignored).
  Rect rectInCanvas() const;
  // The rectangle on screen in pixels, with the object's and its parents' local scale applied
  // about each pivot.
  Rect screenRect() const;
  // The canvas the element is laid out in (the outermost one above it), or null outside any.
  Canvas* canvas() const;

  // Stretches over the whole parent.
  void Stretch();
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // catches touches
  // Where it draws: its element's rectangle on screen, pixels (empty outside a canvas).
  Rect screenRect() const;
  // Pixels per layout unit along x and y, the canvas scale and every local scale applied;
  // sizes a text's font.
  Vec2 pixelScale() const;
};

// A user-interface image (the pixel data type is engine::Image in assets.h).
class UIImage : public Graphic {
 public:
  Sprite sprite;
  FillMethod fillMethod = FillMethod::Horizontal;
  bool preserveAspect = false;
  float fillAmount() const { return fill_; }
  void setFillAmount(float v);  // clamped to 0..1

 private:
  float fill_ = 1;
};

enum class TextAlign { Left, Center, Right };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 36;  // layout units
  bool bold = true;
  TextAlign align = TextAlign::Center;
  Color outline{0, 0, 0, 0.6f};
};

class Button : public Component {
 public:
  bool interactable = true;
  void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs every listener in order (only when interactable). A listener may add listeners,
  // remove the button or reload the scene: the ones registered at the call all run.
  void Click();
  bool pressed = false;  // a touch went down on it and has not lifted

 private:
  std::vector<std::function<void()>> listeners_;
};

// Binds a click to `target`'s method; once the target is gone the click does nothing.
template <class T>
void BindClick(Button& button, Ref<T> target, void (T::*method)()) {
  button.AddListener([target, method] {
    if (T* t = target.get()) (t->*method)();
  });
}

// Lays its active children out in rows of `columns` cells from the top-left: each child is
// anchored and pivoted at the grid's top-left corner and sized to the cell. Children without
// a RectTransform are left alone and take no cell.
class GridLayoutGroup : public Component {
 public:
  Vec2 cellSize{200, 200};
  Vec2 spacing{20, 20};
  int columns = 3;
  float paddingTop = 0;
  void Update() override;
  void Layout();
};

struct RaycastResult {
  Ref<GameObject> gameObject;
  int depth = 0;  // place in the draw walk; higher is on top
};

// Finds the elements under a screen position and turns touches into button clicks.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : engine_(engine) {}
  // Every active raycast-target graphic under `screenPos` (pixels), topmost first; colour alpha
  // does not matter, so a clear panel still catches. A button without a graphic catches with
  // its own rectangle. Replaces the content of `results`.
  void RaycastAll(Vec2 screenPos, std::vector<RaycastResult>& results) const;
  // The first of `screenPoints` where RaycastAll would find nothing, in one walk.
  std::optional<std::size_t> FirstUncaught(std::span<const Vec2> screenPoints) const;
  // Every active graphic in draw order (canvases by sorting order, then hierarchy order).
  void CollectGraphics(std::vector<Graphic*>& out) const;
  // Called by the engine each frame before the frame updates: a button clicks when a touch
  // that went down on it is released over it. A touch belongs to the first button met walking
  // up from the topmost element under it; a button that is not interactable takes the touch
  // and does nothing with it, so the button behind it does not click either.
  void Process();
  // Every canvas that has woken; the ray-cast and the drawing walk from these rather than
  // through the whole scene.
  void AddCanvas(Canvas& canvas);

 private:
  template <class Visit>
  void WalkCanvases(Visit visit) const;
  Button* ButtonAt(Vec2 screenPos) const;  // the button the topmost element there belongs to
  Ref<Button> Forget(int fingerId);        // drops the finger's press, returns its button
  Engine& engine_;
  struct Press {
    int fingerId;
    Ref<Button> button;
  };
  std::vector<Press> presses_;
  mutable std::vector<Ref<Canvas>> canvases_;
};

}  // namespace engine
