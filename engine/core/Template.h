#pragma once
// A template's parsed JSON: only the files that build or inspect templates include this, so the
// JSON library stays out of every component that merely declares its fields.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Resources.h"

namespace engine {

struct Template {
    std::string path;
    nlohmann::json root;  // one object, or {"objects": [...]} for a scene
};

}  // namespace engine
