/*
 * Turns type_info names into readable ones, also for the message of the exception thrown for an
 * empty handle.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so free must release it.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? readable.get() : type.name();
}

void ThrowEmptyReference(const std::type_info& type) {
    throw EmptyReference("empty reference to " + DemangledName(type));
}

}  // namespace engine
