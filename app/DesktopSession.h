#pragma once
// What every run against the desktop host shares, windowed or headless: the host with its
// settings, wired to the game as its host activity, and the preference store chosen on the
// command line.
#include <memory>
#include <optional>
#include <string>

#include "app/DesktopHost.h"

namespace engine {
class Engine;
}

namespace app {

struct Options;

// A reward video on screen plays this long unless the settings file says otherwise.
inline constexpr float kWindowedVideoSeconds = 5.0f;

// Settings from --host FILE (defaults without). `windowed` makes a video last
// kWindowedVideoSeconds when the file does not set "videoSeconds", and answers the start,
// loading and menu picture slots the file leaves out with the game's own backgrounds.
DesktopHostSettings HostSettingsFor(const Options& options, bool windowed);

// Makes `host` the game's host: calls go to it, and its due answers reach the receiver at the
// start of every frame, moved on by the frame's real time.
void UseDesktopHost(engine::Engine& engine, DesktopHost& host);

// The store named by --prefs, else the player's own (DataFolders::PreferenceStore).
void OpenPreferences(engine::Engine& engine, const Options& options);

}  // namespace app
