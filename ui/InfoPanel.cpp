#include "ui/InfoPanel.h"

#include "platform/engine.h"
#include "services/SoundManager.h"

namespace horde {

void InfoPanel::Start() { panel->SetActive(false); }

void InfoPanel::Init(const std::string& header, engine::Sprite image, bool /*isWeaponUnlocked*/) {
  headerText->text = header;
  relatedItemImage->sprite = std::move(image);
  // The picture breathes while the panel is open; closing stops it.
  engine()
      .tweens()
      .Scale(relatedItemImage->transform(), 1.2f, 1.0f)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
  StartCoroutine(PanelAnimation(true));
}

void InfoPanel::ActivatePanel() { StartCoroutine(PanelAnimation(true)); }

void InfoPanel::ClosePanelButotnPressed() {
  SoundManager::Instance->PlaySound(SoundTypes::ButtonClick);
  StartCoroutine(PanelAnimation(false));
}

engine::Routine InfoPanel::PanelAnimation(bool isFadeIn) {
  engine::Tweens& tweens = engine().tweens();
  // Each direction first cuts short whatever pop the panel is in, so the latest press wins.
  tweens.Kill(panel->transform());
  if (isFadeIn) {
    panel->transform().localScale = engine::Vec3(0, 0, 0);
    panel->SetActive(true);
    // Overshoot, then settle with a bounce; the bounce runs on by itself. A pop that was cut
    // short belongs to the press that cut it: this one goes no further.
    const bool grown = co_await tweens.Scale(panel->transform(), 1.3f, 0.5f)
                           .SetEase(engine::Ease::OutCubic)
                           .Wait();
    if (!grown) co_return;
    tweens.Scale(panel->transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBounce);
  } else {
    const bool shrunk = co_await tweens.Scale(panel->transform(), 0.0f, 0.5f)
                            .SetEase(engine::Ease::InBounce)
                            .Wait();
    if (!shrunk) co_return;
    panel->SetActive(false);
    tweens.Kill(relatedItemImage->transform());
    relatedItemImage->transform().setLocalEulerAngles(engine::Vec3(0, 0, 0));
  }
}

}  // namespace horde
