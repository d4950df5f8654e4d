#pragma once
// The game in a window: the frame loop at the display's pace with the engine's fixed physics
// steps inside each frame, the GL renderer, SDL_mixer sound, mouse, touch and keyboard, the
// desktop host with its overlays. With --screenshot it writes one frame after --after seconds
// and ends.
namespace engine {
class Window;
}

namespace app {

struct Options;

// Exit status: 0 when the player closed the window, the host was asked to quit or the
// screenshot was written; 1 when the game could not start or the screenshot failed.
int RunWindowedGame(const Options& options, engine::Window& window);

}  // namespace app
