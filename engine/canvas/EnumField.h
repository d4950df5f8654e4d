#pragma once
// Enumerations of UI components read from templates by name ("Sliced") or by number (1).
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Registry.h"

namespace engine {

int ReadNamedEnum(const nlohmann::json& j, std::span<const std::string_view> names);
std::string NamedEnumText(int value, std::span<const std::string_view> names);

}  // namespace engine

// Declares, inside namespace engine and after the enum, that templates name its values in this
// order.
#define SIREN_ENUM_FIELD(Enum, ...)                                                          \
    template <>                                                                              \
    struct FieldCodec<Enum> {                                                                \
        static constexpr std::string_view names[] = {__VA_ARGS__};                           \
        static Enum Read(const nlohmann::json& j, const FieldContext&) {                     \
            return static_cast<Enum>(::engine::ReadNamedEnum(j, names));                     \
        }                                                                                    \
        static std::string Text(Enum v) { return ::engine::NamedEnumText(static_cast<int>(v), names); } \
    }
