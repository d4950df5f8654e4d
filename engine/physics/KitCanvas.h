#pragma once
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/VehicleController.h"

namespace engine {

// The vehicle kit's own dashboard: the speed and the gear of the vehicle being driven. Without a
// vehicle set it shows the active one, so one canvas serves whichever vehicle the level uses.
class KitCanvas : public Component {
public:
    Ref<VehicleController> vehicle;
    Ref<Text> speedText;
    Ref<Text> gearText;

    void LateUpdate() override;

    static std::string SpeedLabel(float kmh);
    static std::string GearLabel(int gear);

private:
    VehicleController* Shown();

    // The active vehicle found by the last search; searching every component every frame cost a
    // sixth of a headless level frame.
    Ref<VehicleController> found_;
};

}  // namespace engine
