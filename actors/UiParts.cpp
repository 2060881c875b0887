// The health label and bar and the head portrait.
#include "actors/UiParts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace game {

void showImage(const ImageRef& image, const SpriteAsset& sprite) {
    if (engine::ui::Image* i = image.get()) i->setSprite(sprite);
}
void setFill(const ImageRef& image, float amount) {
    if (engine::ui::Image* i = image.get()) i->fillAmount = amount;
}
void setText(const TextRef& label, const std::string& text) {
    if (engine::ui::Label* l = label.get()) l->setText(text);
}

}  // namespace game
