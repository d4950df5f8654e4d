#pragma once
// The engine's parts that are built as modules of their own (video decoding, the network code),
// loaded the first time they are needed so their libraries cost nothing until then.
#include <string>

namespace engine {

// Loads the module file `file` and looks up `symbol` in it. The module is found where it is put:
// named outright by the environment variable `variable`, else in the nearest lib/siren above the
// executable (the build tree, build/app/siren and build/lib/siren, and an installed tree,
// bin/siren and lib/siren, alike), else next to the executable. nullptr with `error` set when it
// is not there or does not load; `what` names the part for that message ("video playback").
void* LoadModuleSymbol(const char* file, const char* variable, const char* symbol, const std::string& what,
                       std::string& error);

}  // namespace engine
