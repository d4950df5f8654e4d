/*
 * Registers the Text component under Graphic and binds its layout and font settings to the field
 * names that templates use for them.
 */
#include "engine/canvas/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(Text, Graphic) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("bold", &Text::bold);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("wrap", &Text::wrap);
    t.Field("font", &Text::font);
}

Text::~Text() = default;

}  // namespace engine
