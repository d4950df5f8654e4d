#pragma once
// A run ends with one result panel: whichever of delivery, ground contact and time-out comes
// first shows its panel, and every later one finds a result up and shows nothing.
namespace game::ResultPanels {

// Fetch both result panels (creating them hidden if needed) and show the one asked for only
// while neither is active.
void ShowWinIfNoneUp();
void ShowLostIfNoneUp();
// Whether a result panel is up, without creating either.
bool AnyUp();

}  // namespace game::ResultPanels
