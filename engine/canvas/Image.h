#pragma once
// The UI picture element. It lives in engine::ui because engine::Image is already the decoded
// picture (pixels) that sprites are made from; templates name it "Image".
#include <memory>

#include "engine/canvas/EnumField.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Sprite.h"

namespace engine {
namespace ui {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    ~Image() override;
    // The picture: a file under assets/ from the template, or one set at run time.
    Asset<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: which edge it starts from.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // 0..1, read clamped; use SetFillAmount to store a clamped value.
    float fillAmount = 1;

    // nullptr removes the picture.
    void SetSprite(std::shared_ptr<Sprite> value);
    const std::shared_ptr<Sprite>& currentSprite() const { return sprite.value; }
    void SetFillAmount(float value) { fillAmount = Clamp01(value); }
    // Sizes the rectangle to the picture's pixels (anchors collapse to their minimum, as a
    // rectangle stretched by its anchors has no size of its own).
    void SetNativeSize();
};

}  // namespace ui

SIREN_ENUM_FIELD(ui::ImageType, "Simple", "Sliced", "Tiled", "Filled");
SIREN_ENUM_FIELD(ui::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");

}  // namespace engine
