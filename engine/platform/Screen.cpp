/*
 * Checks and stores the screen size and keeps the safe area inside it. For a new size, Set must
 * come before SetSafeArea, because it replaces the area.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

void Screen::Set(int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("screen size must be positive, got " + std::to_string(width) + " x " +
                                    std::to_string(height));
    width_ = width;
    height_ = height;
    safeArea_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

void Screen::SetSafeArea(Rect area) {
    float w = static_cast<float>(width_), h = static_cast<float>(height_);
    float x0 = std::clamp(area.x, 0.0f, w), y0 = std::clamp(area.y, 0.0f, h);
    // Clips edges, not lengths: x -50 with width 200 becomes x 0 with width 150.
    float x1 = std::clamp(area.x + area.width, x0, w), y1 = std::clamp(area.y + area.height, y0, h);
    safeArea_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
