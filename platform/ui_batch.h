// The user interface as quads for the renderer: images (with fills, kept aspect and rotation)
// and texts laid out from the font atlas, batched so that one draw serves every run of quads
// that share a texture. Free of any graphics API so it can be tested.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_atlas.h"
#include "platform/ui.h"

namespace engine {

// One corner of a UI quad. Positions are screen pixels, origin bottom-left, y up.
struct UIVertex {
  Vec2 position{0, 0};
  Vec2 uv{0, 0};
  Color color{1, 1, 1, 1};
  Color outline{0, 0, 0, 0};  // texts: the outline colour
  Vec2 local{0, 0};           // -1..1 across the image, for the radial fill
  // Images: the radial fill amount (1 or more draws everything). Texts: the outline width in
  // distance units of the atlas (0 for none).
  float param = 1;
  float mode = 0;  // kImageMode or kTextMode
};
inline constexpr float kImageMode = 0;
inline constexpr float kTextMode = 1;

enum class UITexture { White, Font, Sprite };
// How a run's pixels are shaded: plain pictures, pictures cut by the radial fill, text, or a
// mix of them. A software rasteriser pays for every branch of a mixed run on every pixel, so
// large quads keep runs of one shading; small ones mix, to keep the number of draws down.
enum class UIShade { Picture, Radial, Text, Mixed };
// Quads of at least this many square pixels never join a mixed run.
inline constexpr float kLargeQuadArea = 128 * 128;

// Quads drawn with one call. Texts read the font atlas, which stays bound beside the pictures'
// texture, so texts never need a texture of the run's own.
struct UIRun {
  UITexture texture = UITexture::White;  // the pictures' texture; Font: no picture yet
  Sprite sprite;                         // for UITexture::Sprite
  UIShade shade = UIShade::Picture;
  bool large = false;        // holds a large quad
  bool translucent = false;  // a quad's colour lets what is behind show through
  int firstQuad = 0;
  int quadCount = 0;
};

class UIBatch {
 public:
  std::vector<UIVertex> vertices;  // four a quad: bottom-left, bottom-right, top-right, top-left
  std::vector<UIRun> runs;

  void Clear() {
    vertices.clear();
    runs.clear();
  }
  int quadCount() const { return static_cast<int>(vertices.size() / 4); }
  // Appends a quad, starting a new run when the pictures' texture changes, or when its shading
  // (texts as text, images with a radial fill below 1 as radial, the rest as pictures) differs
  // from the run's and either is large.
  void AddQuad(UITexture texture, const Sprite& sprite, const std::array<UIVertex, 4>& quad);
};

// A 2-D placement on screen (the rotations of an element and its parents about their pivots).
using Placement2D = glm::mat3;
// Rotation by `degrees` counter-clockwise about `pivot` (pixels).
Placement2D RotationAbout(Vec2 pivot, float degrees);

struct ImageQuad {
  Rect rect;                 // screen pixels
  Vec2 pivot{0.5f, 0.5f};    // fractions of the rect; a kept aspect stays anchored here
  Placement2D placement{1};  // applied to the corners last
  Color color{1, 1, 1, 1};
  float pictureAspect = 0;  // width / height of the picture, 0 when unknown
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  // Nine-slice: corners this many pixels on screen, taken from this fraction of the picture
  // at each edge (0: the picture stretches whole). A whole, unfilled image only.
  float cornerPixels = 0;
  Vec2 cornerUv{0, 0};
};
// Horizontal fills from the left, vertical from the bottom (both crop the quad and its
// picture); radial fills sweep clockwise from the top in the fragment shader. A sliced image
// draws as nine quads with square corners, shrunk together when the rect is smaller than two.
void AddImage(UIBatch& batch, const ImageQuad& image, UITexture texture, const Sprite& sprite);

// Text as code points (UTF-8 decoded; a broken sequence reads as U+FFFD).
std::u32string DecodeUtf8(std::string_view text);

struct TextLine {
  std::u32string characters;
  float width = 0;  // pixels at the laid-out size
};
// Breaks at "\n", and wraps at spaces where a line would be wider than `maxWidth` (pixels; 0
// or less never wraps). A word wider than the whole width stays on a line of its own.
std::vector<TextLine> LayoutLines(const FontFace& face, std::u32string_view text, float pixelSize,
                                  float maxWidth);

struct TextBlock {
  Rect rect;
  Placement2D placement{1};
  std::string_view text;
  float pixelSize = 36;  // the em height on screen
  TextAlign align = TextAlign::Center;
  Color color{1, 1, 1, 1};
  Color outline{0, 0, 0, 0};
};
// Lines aligned inside the rect and centred in it vertically; characters the face lacks draw
// as U+FFFD when it has that, else as nothing.
void AddText(UIBatch& batch, const FontFace& face, const TextBlock& block);

// Every graphic as quads: canvases with a negative sorting order go to `behindWorld`, the rest
// to `overWorld`. `graphics` is the event system's draw order.
struct UIFonts {
  const FontFace* regular = nullptr;
  const FontFace* bold = nullptr;
};
void BuildUIBatches(const std::vector<Graphic*>& graphics, const UIFonts& fonts,
                    UIBatch& behindWorld, UIBatch& overWorld);

}  // namespace engine
