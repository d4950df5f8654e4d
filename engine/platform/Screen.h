#pragma once
// The screen the game is shown on: its size in pixels and the safe area (the part not covered by
// notches or rounded corners). The platform sets it on start and on every resize; tests and
// scenarios set it directly.
#include "engine/core/Math.h"

namespace engine {

class Engine;

enum class ScreenOrientation { Landscape, Portrait };

class Screen {
public:
    explicit Screen(Engine&) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // A square screen counts as landscape: the game is laid out for landscape first.
    ScreenOrientation orientation() const {
        return width_ >= height_ ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
    }
    bool landscape() const { return orientation() == ScreenOrientation::Landscape; }

    // Pixels, origin lower-left. The whole screen unless the platform reported an inset.
    Rect safeArea() const { return safeArea_; }

    // Both sides must be positive (std::invalid_argument otherwise). A new size resets the safe
    // area to the whole screen: an inset measured for another shape no longer fits.
    void Set(int width, int height);
    // Clipped to the screen.
    void SetSafeArea(Rect area);

private:
    int width_ = 1920;
    int height_ = 1080;
    Rect safeArea_{0, 0, 1920, 1080};
};

}  // namespace engine
