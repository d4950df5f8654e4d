/*
 * Writes the shown vehicle's speed and gear into whichever texts are set, each frame; without a
 * vehicle they read 0 km/h and gear 1.
 */
#include "engine/physics/KitCanvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(KitCanvas, NoBase) {
    t.Field("vehicle", &KitCanvas::vehicle);
    t.Field("speedText", &KitCanvas::speedText);
    t.Field("gearText", &KitCanvas::gearText);
}

void KitCanvas::LateUpdate() {
    VehicleController* shown = Shown();
    if (speedText) speedText->text = SpeedLabel(shown ? shown->speedKmh() : 0);
    if (gearText) gearText->text = GearLabel(shown ? shown->gear() : 1);
}

VehicleController* KitCanvas::Shown() {
    if (vehicle) return vehicle.Get();
    // Searches again only when the remembered vehicle is gone or inactive.
    if (!found_ || !found_->isActiveAndEnabled()) found_ = FindObjectOfType<VehicleController>();
    return found_.Get();
}

// Rounds to the nearest whole number: 49.6 reads "50 km/h".
std::string KitCanvas::SpeedLabel(float kmh) { return std::to_string(static_cast<int>(std::lround(kmh))) + " km/h"; }

// Any negative gear reads "R"; 0 reads "0".
std::string KitCanvas::GearLabel(int gear) { return gear < 0 ? "R" : std::to_string(gear); }

}  // namespace engine
