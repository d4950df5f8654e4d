#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

// The one failure guard around every callback the engine makes: an exception is logged with its
// origin and the frame goes on. `origin` is built only when something failed.
template <class Origin, class F>
bool Guarded(Origin&& origin, F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in ") + std::string(origin()) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("exception in ") + std::string(origin()) + ": unknown exception");
    }
    return false;
}

}  // namespace engine
