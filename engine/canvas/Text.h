#pragma once
#include <string>

#include "engine/canvas/EnumField.h"
#include "engine/canvas/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
SIREN_ENUM_FIELD(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                 "LowerLeft", "LowerCenter", "LowerRight");

// A UTF-8 text laid out in its rectangle.
class Text : public Graphic {
public:
    ~Text() override;
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    float lineSpacing = 1;
    // Lines too long for the rectangle wrap at spaces (and between CJK characters).
    bool wrap = true;
    // Resource path of a font; empty = the game's font.
    std::string font;
};

}  // namespace engine
