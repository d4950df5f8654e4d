#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Model.h"

namespace engine {

class Transform;

// Draws a model (see Model.h) under its object. When it wakes, every node of the model becomes
// a child object of the same name at the node's rest pose, so the game moves a model's parts by
// name (the vehicle kit turns "Wheel0".."Wheel3" and the "SteeringWheel", the beacons flash by switching their nodes off
// and on), and a node switched off is not drawn.
class ModelRenderer : public Component {
public:
    std::string model;             // resource path, e.g. "Models/Vehicles/Vehicle2"
    Color color = Color::White();  // multiplies every material's base colour

    void Awake() override;

    struct DrawnNode {
        Ref<Transform> transform;
        const ModelNode* node = nullptr;
    };
    const Model* loaded() const { return loaded_.get(); }
    const std::vector<DrawnNode>& nodes() const { return nodes_; }

private:
    std::shared_ptr<const Model> loaded_;
    std::vector<DrawnNode> nodes_;
};

}  // namespace engine
