#include "game/progress/SaveFailureNotice.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Preferences.h"
#include "game/host/AdShow.h"

namespace game {

SaveFailureNotice::SaveFailureNotice(engine::Engine& engine) : engine_(engine) {
    // At the frame's end, so a reward's own notice goes out first and this one comes after it.
    engine_.AddSystem(engine::FrameSystem::SaveFailureNotice, [this] { Look(); });
}

void SaveFailureNotice::Look() {
    if (told_ || !engine_.HasPreferences()) return;
    const engine::Preferences& prefs = engine_.prefs();
    if (!prefs.SaveFailing()) return;
    told_ = true;
    engine::Log::Error("进度无法保存: \"" + prefs.Path().string() + "\" (" + prefs.SaveFailure() +
                       "); the player was told");
    AdShow::AdAlert(kChinese, kEnglish);
}

}  // namespace game
