/*
 * Runs the rescue as a small state machine on the counter cont, which trigger events raise and
 * Update reads. At 2 the pickup is done and the delivery stage opens; at 4 the run is won. The
 * boolean flags let each zone kind count once per stage and each transition happen once. Touching
 * the ground reports a loss whatever the stage.
 */
#include "game/level/collisionscript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/NewBehaviourScript.h"
#include "game/level/ResultPanels.h"
#include "game/ui/BKMusic.h"

namespace game {

SIREN_COMPONENT(collisionscript, engine::NoBase) {
    t.Field("onetime", &collisionscript::onetime);
    t.Field("onetime1", &collisionscript::onetime1);
    t.Field("endtime1", &collisionscript::endtime1);
    t.Field("cont", &collisionscript::cont);
    t.Field("oncetimea", &collisionscript::oncetimea);
    t.Field("finaldestination", &collisionscript::finaldestination);
    t.Field("parentl", &collisionscript::parentl);
    t.Operation("end", &collisionscript::end);
}

void collisionscript::Start() {
    cont = 0;
    onetime = onetime1 = oncetimea = endtime1 = true;
    // A destination assigned beforehand is kept; the search only fills an empty one.
    if (!finaldestination) finaldestination = ActiveLevelDestination();
}

void collisionscript::OnTriggerEnter(engine::Collider* other) {
    // The flag drops on the first touch, so re-entering the same zone cannot raise cont again
    // before the next stage.
    if (other->CompareTag("collide1") && onetime) {
        onetime = false;
        ++cont;
        oncetimea = true;
        // The zone's parent is remembered so that Update can hide the whole site at pickup.
        parentl = other->parent();
    } else if (other->CompareTag("collide2") && onetime1) {
        onetime1 = false;
        ++cont;
    }
    if (other->CompareTag("ground")) {
        engine::Log::Info("游戏失败");
        ResultPanels::ShowLostIfNoneUp();
    }
}

void collisionscript::Update() {
    engine::GameObject* guide = engine::GameObject::Find(kGuideName);
    // Both zones counted, in either order, give 2. Since cont stays at 2 until the next zone,
    // oncetimea keeps the switch and its sound from repeating every frame.
    if (cont == 2 && oncetimea) {
        if (finaldestination) finaldestination->SetActive(true);
        if (auto* pointer = guide ? guide->GetComponent<NewBehaviourScript>() : nullptr) pointer->SetEnabled(false);
        if (parentl) parentl->SetActive(false);
        oncetimea = false;
        // Both kinds count once more: the destination has one zone of each.
        onetime = onetime1 = true;
        BKMusic::Instance().PlaySound(kPickupSound);
    }
    // Two more zones bring 2 to 4. The vehicle is frozen, the zone flags close, and endtime1 keeps
    // the win from being announced again while cont stays at 4.
    if (cont == 4 && endtime1) {
        if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
        onetime = onetime1 = endtime1 = false;
        BKMusic::Instance().PlaySound(kDeliverySound);
        end();
    }
    // Aims the guide from pickup until the first destination zone makes cont 3.
    if (cont == 2 && guide) {
        if (auto* destination = engine::GameObject::Find("finaldestination"))
            guide->transform()->LookAt(destination->transform()->position());
    }
}

void collisionscript::end() {
    engine::Log::Info("游戏成功");
    ResultPanels::ShowWinIfNoneUp();
}

engine::GameObject* collisionscript::ActiveLevelDestination() const {
    // All levels sit in the scene and only the one being played is active, so the destination
    // to take is the one whose parent is active.
    engine::GameObject* found = nullptr;
    // The lambda receives itself as an argument because it cannot name itself to recurse.
    auto visit = [&](auto& self, engine::Transform* at) -> void {
        for (int i = 0; i < at->childCount() && !found; ++i) {
            engine::Transform* child = at->GetChild(i);
            if (child->gameObject()->name() == "finaldestination") {
                // The parent is tested, not the destination itself, which may stay inactive until
                // pickup.
                if (at->gameObject()->activeInHierarchy()) found = child->gameObject();
                continue;
            }
            self(self, child);
        }
    };
    for (auto* root : engine().roots()) {
        if (found) break;
        // Nothing below an inactive root can be active in the hierarchy, so such roots are
        // skipped.
        if (root->activeSelf()) visit(visit, root->transform());
    }
    return found;
}

}  // namespace game
