/*
 * Builds a child object for each node of a loaded model, so that RenderService can draw the parts
 * wherever those objects are moved.
 */
#include "engine/render/ModelRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace engine {

SIREN_COMPONENT(ModelRenderer, NoBase) {
    t.Field("model", &ModelRenderer::model);
    t.Field("color", &ModelRenderer::color);
}

void ModelRenderer::Awake() {
    loaded_ = Model::Load(engine().resources(), model);
    nodes_.clear();
    std::vector<Transform*> made;
    for (const ModelNode& node : loaded_->nodes) {
        // Parents precede their children in the list, so `made` already holds this entry.
        Transform* parent = node.parent >= 0 ? made[static_cast<size_t>(node.parent)] : transform();
        GameObject* object = GameObject::Create(node.name, parent);
        Transform* t = object->transform();
        t->SetLocalPosition(node.position);
        t->SetLocalRotation(node.rotation);
        t->SetLocalScale(node.scale);
        made.push_back(t);
        // The node pointer stays valid because loaded_ keeps the model alive.
        nodes_.push_back({Ref<Transform>(t), &node});
    }
}

}  // namespace engine
