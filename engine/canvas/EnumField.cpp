/*
 * Converts between enum values and their template names, taking a name's position in the list as
 * its number.
 */
#include "engine/canvas/EnumField.h"

#include <nlohmann/json.hpp>

namespace engine {

int ReadNamedEnum(const nlohmann::json& j, std::span<const std::string_view> names) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v >= static_cast<int>(names.size())) throw FieldError("value out of range: " + std::to_string(v));
        return v;
    }
    auto text = j.get<std::string>();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return static_cast<int>(i);
    throw FieldError("unknown value '" + text + "'");
}

std::string NamedEnumText(int value, std::span<const std::string_view> names) {
    if (value >= 0 && value < static_cast<int>(names.size())) return std::string(names[value]);
    // Unlike reading, a value without a name is no error here: it comes out as its decimal number,
    // which ReadNamedEnum would reject.
    return std::to_string(value);
}

}  // namespace engine
