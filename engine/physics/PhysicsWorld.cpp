/*
 * Keeps a Bullet world in line with the scene, steps it and reports what began or stopped
 * touching. A step puts bodies back on their simulated poses, syncs the scene into Bullet,
 * simulates, writes poses to the transforms, compares the touching pairs with those of the step
 * before, and calls the handlers last. Solid colliders under a rigidbody become parts of its
 * compound; triggers, movers and colliders without a body get a collision object of their own. Ray
 * casts run the same sync first. Between steps, bodies are drawn at a blend of their last two
 * simulated poses.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/VehicleController.h"

namespace engine {

namespace {

// Solid bodies resting on each other sit a hair apart or a hair inside; both count as touching.
constexpr float kContactSlop = 0.01f;
// Bullet wants finite rays; nothing in a level is this far away.
constexpr float kLongestRay = 10000.0f;

// Shapes are built and keyed without the sign of the scale, so a mirrored object with scale (-1,
// 1, 1) gets the same shape as an unmirrored one.
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Two registration numbers, the smaller in `a`, so the same two colliders give one key whichever
// of them Bullet lists first.
struct PairKey {
    unsigned long long a, b;
    bool operator==(const PairKey&) const = default;
};

// Replaces Bullet's own group and mask test, so WantsPair alone decides which overlapping boxes
// become pairs.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return PhysicsWorld::WantsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                       static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Collects the raw hits of one ray; RaycastAll turns them into colliders and keeps the nearest of
// each.
class AllHits : public btCollisionWorld::RayResultCallback {
public:
    struct Raw {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
        int child;
    };
    explicit AllHits(bool hitTriggers) : hitTriggers_(hitTriggers) {}
    std::vector<Raw> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // An object with no collider or body behind it could not be named in a hit, so the ray
        // passes through it.
        if (OwnerOf(object).collider == nullptr && OwnerOf(object).body == nullptr) return false;
        return hitTriggers_ || !PhysicsWorld::IsTrigger(object);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_collisionObject = r.m_collisionObject;
        btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a compound this is the index of the child that was hit, which ColliderOf needs to
        // find the part. With no shape info it is -1.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({r.m_collisionObject, static_cast<float>(r.m_hitFraction), normal, child});
        return m_closestHitFraction;  // stays 1: keep collecting
    }

private:
    bool hitTriggers_;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (about 4 MB,
// resident from the first step). A level keeps a few dozen pairs touching; past the pools Bullet
// takes more from the heap, so a busier scene still plays the same.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// Two touching colliders with what their reports need. The velocity is a's minus b's and the
// contact normals point towards a; Deliver flips both for b's side.
struct PhysicsWorld::Pair {
    PairKey key{};
    Ref<Collider> a, b;  // a has the smaller registration number
    bool trigger = false;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // as seen from a
};

namespace {

// A Bullet manifold holds at most four points.
constexpr size_t kContactsPerPair = 4;
// Pairs a level keeps touching at once, with room to spare; made before the first step, so the
// first touch of a run takes no heap either.
constexpr size_t kPreparedPairs = 32;

// The pairs touching after one step. Every step gathers into the slots the step before last
// used, contact lists included, so a scene that keeps touching the same way steps without the
// heap. A level has a few dozen pairs: looking them up one by one is cheaper than hashing.
template <class Pair>
class PairSet {
public:
    // Gives null when the key is absent. Slots from size_ on are leftovers and are not searched.
    Pair* Find(const PairKey& key) {
        for (size_t i = 0; i < size_; ++i)
            if (slots_[i].key == key) return &slots_[i];
        return nullptr;
    }
    // A used slot comes back with its old trigger flag, velocity and references, so the caller
    // must fill these in. The reference holds until the next Add, which may move the slots when it
    // grows the vector.
    Pair& Add(const PairKey& key) {
        if (size_ == slots_.size()) slots_.emplace_back();
        Pair& pair = slots_[size_++];
        pair.key = key;
        pair.contacts.clear();
        return pair;
    }
    // Lets go of the colliders but keeps the slots, so the contact lists hold on to their
    // capacity.
    void Clear() {
        for (size_t i = 0; i < size_; ++i) slots_[i].a.Reset(), slots_[i].b.Reset();
        size_ = 0;
    }
    // Slots made ahead, each with room for a manifold's contacts.
    void Prepare(size_t pairs) {
        while (slots_.size() < pairs) slots_.emplace_back().contacts.reserve(kContactsPerPair);
    }
    Pair* begin() { return slots_.data(); }
    Pair* end() { return slots_.data() + size_; }

private:
    std::vector<Pair> slots_;
    size_t size_ = 0;
};

}  // namespace

// Members are destroyed bottom up, so the world goes before the configuration, dispatcher,
// broadphase and solver it was given pointers to. Moving one of these below it would break that.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    PairFilter filter;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<VehicleController*> vehicles;
    unsigned long long nextPairId = 1;
    // `touching` is the result of the last finished step and `gathering` the set being filled;
    // GatherContacts swaps them at its end.
    PairSet<Pair> touching, gathering;
    struct Event {
        bool enter = false;
        Pair pair;
    };
    // Events kept in slots from step to step: a pair copied into a used slot reuses its contact
    // list, so a car brushing the kerb does not take the heap each time.
    struct Events {
        std::vector<Event> slots;
        size_t size = 0;
        void Add(bool enter, const Pair& pair) {
            if (size == slots.size()) slots.emplace_back();
            Event& event = slots[size++];
            event.enter = enter;
            event.pair = pair;
        }
        void Clear() {
            for (size_t i = 0; i < size; ++i) slots[i].pair.a.Reset(), slots[i].pair.b.Reset();
            size = 0;
        }
        void Prepare(size_t events) {
            while (slots.size() < events) slots.emplace_back().pair.contacts.reserve(kContactsPerPair);
        }
        Event* begin() { return slots.data(); }
        Event* end() { return slots.data() + size; }
    };
    // GatherContacts fills `events`; Deliver swaps it with `delivering` and walks that one, so the
    // list being walked is not the one being filled.
    Events events, delivering;
    std::vector<Ref<Component>> receivers;
    // One object refilled for each report. A handler gets a reference to it, so anything it wants
    // to keep must be copied.
    Collision collision;
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet's ghost objects, used here for triggers, learn of their overlaps through this
    // callback.
    impl_->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&impl_->ghostPairs);
    impl_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&impl_->filter);
    for (auto* pairs : {&impl_->touching, &impl_->gathering}) pairs->Prepare(kPreparedPairs);
    for (auto* events : {&impl_->events, &impl_->delivering}) events->Prepare(kPreparedPairs);
    impl_->receivers.reserve(16);
    impl_->collision.contacts.reserve(kContactsPerPair);
    // Both callbacks capture `this`; the handles are kept so the destructor can take them out
    // again.
    system_ = engine_.AddSystem(FrameSystem::Physics, [this] { Step(engine_.time().fixedDeltaTime); });
    drawnPoses_ = engine_.AddSystem(FrameSystem::DrawnPoses, [this] { ShowDrawnPoses(); });
}

// The systems go first so that neither can run on a half-emptied world. Each loop ends because
// Remove erases the entry. Bodies go before colliders: removing a body clears `attached_`, so the
// colliders then leave without rebuilding a compound.
PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(system_);
    engine_.RemoveSystem(drawnPoses_);
    // Every object is gone before the services are; this only guards a world left half-used.
    while (!impl_->vehicles.empty()) Remove(impl_->vehicles.back());
    while (!impl_->bodies.empty()) Remove(impl_->bodies.back());
    while (!impl_->colliders.empty()) Remove(impl_->colliders.back());
}

btDynamicsWorld* PhysicsWorld::native() const { return &impl_->world; }

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

// Rigidbodies are flagged to ignore the world's gravity, so a new value reaches them when
// PlaceBody next runs.
void PhysicsWorld::SetGravity(Vec3 value) { impl_->world.setGravity(ToBt(value)); }

// ---- what Bullet objects stand for -------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    // An object built for one collider names it directly, and the index, perhaps a triangle's, is
    // ignored. For a body the index picks the part, since RebuildBody adds children in the order
    // of `parts_`. An index outside the list, such as -1, falls back to part 0, and a body without
    // parts gives null.
    auto owner = OwnerOf(object);
    if (owner.collider) return owner.collider;
    if (!owner.body || owner.body->parts_.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(owner.body->parts_.size())) childIndex = 0;
    return owner.body->parts_[childIndex].collider;
}

// Goes by the flag the object was built with, so a change to `isTrigger` counts once Sync has
// rebuilt it. A body's compound is not a trigger, as Sync keeps triggers out of it.
bool PhysicsWorld::IsTrigger(const btCollisionObject* object) {
    auto owner = OwnerOf(object);
    return owner.collider && owner.collider->builtTrigger_;
}

bool PhysicsWorld::WantsPair(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet asks when two boxes start to overlap and then keeps the pair, so the answer must not
    // change while both objects stay in the world. That is why this reads the built flags and
    // `movesWith_`, which change along with the object being taken out or built anew.
    auto oa = OwnerOf(a), ob = OwnerOf(b);
    if ((!oa.collider && !oa.body) || (!ob.collider && !ob.body)) return true;
    // The body each side travels with: its own, or the one a separate trigger or mover sits under.
    // Two sides of one body do not meet.
    Rigidbody* ba = oa.body ? oa.body : oa.collider->movesWith_;
    Rigidbody* bb = ob.body ? ob.body : ob.collider->movesWith_;
    if (ba && ba == bb) return false;
    // Without a body on this side the test above guarantees a collider, so the dereference holds.
    bool movesA = ba || oa.collider->IsMover();
    bool movesB = bb || ob.collider->IsMover();
    bool triggerA = oa.collider && oa.collider->builtTrigger_;
    bool triggerB = ob.collider && ob.collider->builtTrigger_;
    // A trigger needs just one side that can move; two that both stand still are not paired.
    if (triggerA || triggerB) return movesA || movesB;
    bool dynamicA = oa.body && !oa.body->builtKinematic_;
    bool dynamicB = ob.body && !ob.body->builtKinematic_;
    // Solid pairs need a dynamic body: one resting on static ground passes, while a kinematic body
    // against the ground or against another kinematic one does not.
    return dynamicA || dynamicB;
}

// ---- registration --------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider* collider) {
    // Registering twice changes nothing. The Bullet object is made by the next Sync, not here.
    if (collider->registered_) return;
    collider->registered_ = true;
    // Numbers are not reused, so a collider that is removed and added again counts as a new
    // partner.
    collider->pairId_ = impl_->nextPairId++;
    impl_->colliders.push_back(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
    if (!collider->registered_) return;
    collider->registered_ = false;
    std::erase(impl_->colliders, collider);
    // Must come before the link to the body is cut below only in the sense that both have to go: a
    // collider has either an object of its own or a place in a compound.
    DropObject(collider);
    collider->movesWith_ = nullptr;
    if (Rigidbody* body = std::exchange(collider->attached_, nullptr)) {
        // The compound holds a shape built for this collider: rebuild it now, not at the next step,
        // so no query in between meets a part that is gone.
        body->pending_ = body->parts_;
        std::erase_if(body->pending_, [&](const Rigidbody::Part& p) { return p.collider == collider; });
        RebuildBody(body);
    }
}

// Makes an empty body that is not yet in the world; with `inWorld_` false, the next Sync has to
// call RebuildBody, which gives it parts, mass and pose.
void PhysicsWorld::Add(Rigidbody* body) {
    if (body->registered_) return;
    body->registered_ = true;
    body->compound_ = new btCompoundShape(true, 0);
    // Bullet takes a mass of 0 to mean static, so the mass is kept at 0.001 or more.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(body->mass, 1e-3f), nullptr, body->compound_);
    body->body_ = new btRigidBody(info);
    body->body_->setUserIndex(kOwnerBody);
    body->body_->setUserPointer(body);
    // Without this flag Bullet would write the world's gravity over the value PlaceBody chooses
    // from `useGravity`.
    body->body_->setFlags(body->body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->inWorld_ = false;
    impl_->bodies.push_back(body);
}

// Takes things apart from the outside in: vehicles let go of their chassis, the body leaves the
// world, then body, compound and part shapes are deleted. The compound does not own its children,
// so they are freed one by one.
void PhysicsWorld::Remove(Rigidbody* body) {
    if (!body->registered_) return;
    body->registered_ = false;
    for (auto* vehicle : impl_->vehicles)
        if (vehicle->chassis_ == body) vehicle->DropVehicle();
    if (body->inWorld_) impl_->world.removeRigidBody(body->body_);
    body->inWorld_ = false;
    delete body->body_;
    delete body->compound_;
    for (auto* shape : body->partShapes_) delete shape;
    body->body_ = nullptr;
    body->compound_ = nullptr;
    body->partShapes_.clear();
    body->parts_.clear();
    body->pending_.clear();
    // A stale `attached_` would make a later removal of the collider rebuild a body that no longer
    // exists.
    for (auto* collider : impl_->colliders) {
        if (collider->attached_ == body) collider->attached_ = nullptr;
        // Triggers that rode on this body get a static object of their own at the next sync.
        if (collider->movesWith_ == body) {
            DropObject(collider);
            collider->movesWith_ = nullptr;
        }
    }
    std::erase(impl_->bodies, body);
}

// The list serves the clean-up when a body or the world goes away. A vehicle added twice is held
// once.
void PhysicsWorld::Add(VehicleController* vehicle) {
    if (std::find(impl_->vehicles.begin(), impl_->vehicles.end(), vehicle) == impl_->vehicles.end())
        impl_->vehicles.push_back(vehicle);
}

void PhysicsWorld::Remove(VehicleController* vehicle) {
    vehicle->DropVehicle();
    std::erase(impl_->vehicles, vehicle);
}

// ---- keeping the world in line with the scene ---------------------------------------------------

Rigidbody* PhysicsWorld::BodyFor(const Collider* collider) const {
    // Starts at the collider's own object and climbs, so the nearest registered body wins; one
    // that is not registered is passed over.
    for (Transform* t = collider->transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject()->components())
            if (auto* body = ComponentAs<Rigidbody>(c.get()); body && body->registered_) return body;
    }
    return nullptr;
}

namespace {
// Where a collider sits in its body's frame. Built from the local values only, so an unchanged
// hierarchy gives bit-identical results and does not rebuild the compound every step.
void PartPose(const Collider* collider, const Rigidbody* body, Vec3& position, Quat& rotation) {
    // Climbs from the collider to the body, applying scale, rotation and offset of each level.
    // With centre (0, 1, 0), local scale 2 and local position (3, 0, 0) the point becomes (3, 2,
    // 0). A collider on the body's own object skips the loop.
    Vec3 point = collider->center;
    Quat turn{};
    for (Transform* t = collider->transform(); t && t != body->transform(); t = t->parent()) {
        point = t->localRotation() * Vec3::Scale(point, t->localScale()) + t->localPosition();
        turn = t->localRotation() * turn;
    }
    // Bullet puts a body's origin at its centre of mass, so parts are measured from there: with
    // centerOfMass (0, 0.5, 0) and a body scale of 1, (3, 2, 0) becomes (3, 1.5, 0).
    position = Vec3::Scale(point, body->transform()->lossyScale()) - body->centerOfMass;
    rotation = turn;
}
}  // namespace

// Runs before each step and each valid ray cast, so it compares against what was last built and
// rebuilds on a difference. The parts are gathered over all colliders first, and the bodies are
// compared after that.
void PhysicsWorld::Sync() {
    auto& im = *impl_;
    for (auto* body : im.bodies) body->pending_.clear();
    for (Collider* collider : im.colliders) {
        Rigidbody* body = BodyFor(collider);
        auto key = collider->MakeKey(Abs(collider->transform()->lossyScale()));
        // A compound answers as one solid body, so triggers and movers must stay out of it; a
        // collider with no body above it is static.
        bool ownObject = collider->isTrigger || collider->IsMover() || !body;
        if (!ownObject) {
            // It may have had its own object until now, for example as a trigger, and would
            // otherwise be in the world twice.
            DropObject(collider);
            collider->attached_ = body;
            // The key goes into the part, so a new size or mesh makes the lists below differ just
            // as a new pose does.
            Rigidbody::Part part{collider, key, {}, {}};
            PartPose(collider, body, part.position, part.rotation);
            body->pending_.push_back(part);
            continue;
        }
        collider->attached_ = nullptr;
        // Built anew when there is no object yet, the shape differs, it rides on another body or
        // the trigger flag was switched. A mere move needs just the placing below.
        if (!collider->object_ || key != collider->key_ || body != collider->movesWith_ ||
            collider->builtTrigger_ != collider->isTrigger)
            BuildObject(collider, body, key);
        PlaceObject(collider);
    }
    for (auto* body : im.bodies) {
        // Parts are listed in the order of `im.colliders`, so an unchanged scene gives equal lists
        // and no rebuild.
        if (!body->inWorld_ || body->pending_ != body->parts_ || body->isKinematic != body->builtKinematic_ ||
            body->mass != body->builtMass_ || body->centerOfMass != body->builtCenterOfMass_)
            RebuildBody(body);
        PlaceBody(body);
    }
}

// Works on a collider that has nothing built, as deleting null does nothing. The object leaves the
// world before it is deleted, and the shape goes last because the object points to it.
void PhysicsWorld::DropObject(Collider* collider) {
    if (collider->object_) {
        impl_->world.removeCollisionObject(collider->object_);
        delete collider->object_;
    }
    delete collider->shape_;
    collider->object_ = nullptr;
    collider->shape_ = nullptr;
}

void PhysicsWorld::BuildObject(Collider* collider, Rigidbody* movesWith, const Collider::ShapeKey& key) {
    DropObject(collider);
    // Asks for the exact form, not the convex one, so a mesh keeps its triangles here.
    collider->shape_ = collider->CreateShape(Abs(collider->transform()->lossyScale()), false);
    btCollisionObject* object = collider->isTrigger ? new btGhostObject() : new btCollisionObject();
    object->setCollisionShape(collider->shape_);
    int flags = object->getCollisionFlags();
    if (collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bool moving = movesWith || collider->IsMover();
    // Kinematic tells Bullet that code moves the object; static is for one expected to stay put.
    flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    // Keeps Bullet from putting the object to sleep, after which its contacts could stop being
    // updated.
    if (moving) object->setActivationState(DISABLE_DEACTIVATION);
    object->setUserIndex(kOwnerCollider);
    object->setUserPointer(collider);
    collider->object_ = object;
    collider->key_ = key;
    collider->movesWith_ = movesWith;
    collider->builtTrigger_ = collider->isTrigger;
    // Pose, flags and owner are set before the object is added, because adding it computes its box
    // and may ask WantsPair at once.
    PlaceObject(collider);
    impl_->world.addCollisionObject(object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

// Passes position and rotation alone: the scale is already in the shape, and TransformPoint
// applies it to the centre.
void PhysicsWorld::PlaceObject(Collider* collider) {
    Transform* t = collider->transform();
    collider->object_->setWorldTransform(ToBt(t->TransformPoint(collider->center), t->rotation()));
}

// Builds the compound from `pending_`, which the caller must have filled, and puts the body back
// at its transform's pose. The btRigidBody itself is kept, and with it the velocity, unless the
// body switches between kinematic and dynamic.
void PhysicsWorld::RebuildBody(Rigidbody* body) {
    auto& im = *impl_;
    // Taken out and added again so that Bullet asks WantsPair anew with the new flags.
    if (body->inWorld_) im.world.removeRigidBody(body->body_);
    body->inWorld_ = false;

    auto* compound = new btCompoundShape(true, static_cast<int>(body->pending_.size()));
    std::vector<btCollisionShape*> shapes;
    for (auto& part : body->pending_) {
        // Asks for the convex form, since Bullet's triangle mesh shape is meant for objects that
        // do not move.
        btCollisionShape* shape = part.collider->CreateShape(Abs(part.collider->transform()->lossyScale()), true);
        shapes.push_back(shape);
        compound->addChildShape(ToBt(part.position, part.rotation), shape);
    }
    btRigidBody* rb = body->body_;
    // The body gets the new compound before the old one is deleted, so it does not point to freed
    // memory in between.
    rb->setCollisionShape(compound);
    delete body->compound_;
    for (auto* shape : body->partShapes_) delete shape;
    body->compound_ = compound;
    body->partShapes_ = std::move(shapes);
    body->parts_ = body->pending_;

    // Read before setMassProps below, which marks a body of mass 0 as static. Writing these flags
    // back afterwards leaves a kinematic body kinematic and not static.
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body->isKinematic != body->builtKinematic_) {
        // Either way the switch starts from rest: a kinematic body's velocity is only what Bullet
        // read off its last move by code, which must not fling it once it is dynamic again.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (body->isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
        float mass = std::max(body->mass, 1e-3f);
        // An axis whose inertia is not above 0.000001 gets a tenth of the mass: a body of mass 20
        // without parts ends up with 2 on each axis. The negated test catches NaN as well.
        btVector3 inertia(0, 0, 0);
        if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
        // A body without parts (or a flat one) still needs to turn sensibly when pushed.
        for (int i = 0; i < 3; ++i)
            if (!(inertia[i] > 1e-6f)) inertia[i] = mass * 0.1f;
        rb->setMassProps(mass, inertia);
    }
    rb->setCollisionFlags(flags);
    rb->updateInertiaTensor();
    rb->setActivationState(DISABLE_DEACTIVATION);
    body->builtKinematic_ = body->isKinematic;
    body->builtMass_ = body->mass;
    body->builtCenterOfMass_ = body->centerOfMass;

    Transform* t = body->transform();
    // Bullet's pose is that of the centre of mass: an unturned body at the origin with
    // centerOfMass (0, 0.5, 0) sits at (0, 0.5, 0) there. WriteBack takes the offset off again.
    btTransform pose = ToBt(t->position() + t->rotation() * body->centerOfMass, t->rotation());
    rb->setWorldTransform(pose);
    // Bullet reads a kinematic body's velocity from the distance to this pose, so leaving the old
    // one would turn the placing into a jolt.
    rb->setInterpolationWorldTransform(pose);
    Written(body);
    StartHistory(body);
    im.world.addRigidBody(rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    body->inWorld_ = true;
}

void PhysicsWorld::PlaceBody(Rigidbody* body) {
    btRigidBody* rb = body->body_;
    Transform* t = body->transform();
    Vec3 position = t->position();
    Quat rotation = t->rotation();
    if (body->builtKinematic_) {
        // Bullet derives a kinematic body's velocity from where it was and where it is now.
        rb->setWorldTransform(ToBt(position + rotation * body->centerOfMass, rotation));
    } else if (position != body->writtenPosition_ || rotation != body->writtenRotation_) {
        // Moved by code since the last step: a teleport that keeps the velocity.
        btTransform pose = ToBt(position + rotation * body->centerOfMass, rotation);
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
        Written(body);
        StartHistory(body);  // no sweep across the jump
    }
    if (!body->builtKinematic_) {
        // Set on every sync, so changes to `useGravity` or the world's gravity take hold without a
        // rebuild.
        rb->setGravity(body->useGravity ? impl_->world.getGravity() : btVector3(0, 0, 0));
        // Bullet multiplies velocity by (1 - damping) to the power of the step time, so this form
        // gives a decay of exp(-drag * time) whatever the step. A drag of 0.5 gives a damping of
        // about 0.39 and leaves about 61% of the speed after a second. Negative drag counts as 0.
        rb->setDamping(1 - std::exp(-std::max(body->drag, 0.0f)), 1 - std::exp(-std::max(body->angularDrag, 0.0f)));
    }
}

void PhysicsWorld::WriteBack() {
    for (auto* body : impl_->bodies) {
        // A kinematic body's transform belongs to the code that moves it.
        if (!body->inWorld_ || body->builtKinematic_) continue;
        const btTransform& pose = body->body_->getWorldTransform();
        Quat rotation = FromBt(pose.getRotation());
        Transform* t = body->transform();
        // Undoes the centre of mass offset with the new rotation, the reverse of what PlaceBody
        // and RebuildBody do.
        t->SetPosition(FromBt(pose.getOrigin()) - rotation * body->centerOfMass);
        t->SetRotation(rotation);
        Written(body);
        // Shifts the history by one step: the last simulated pose becomes the start of the blend
        // and the new one its end.
        body->previousStepPosition_ = body->stepPosition_;
        body->previousStepRotation_ = body->stepRotation_;
        body->stepPosition_ = body->writtenPosition_;
        body->stepRotation_ = body->writtenRotation_;
    }
}

// Reads the pose back from the transform instead of keeping what was set: under a parent it can
// return with different last digits, and later checks compare exactly.
void PhysicsWorld::Written(Rigidbody* body) {
    body->writtenPosition_ = body->transform()->position();
    body->writtenRotation_ = body->transform()->rotation();
}

// Call it after Written, whose values it copies. With both ends equal, the blend stands still at
// that pose.
void PhysicsWorld::StartHistory(Rigidbody* body) {
    body->stepPosition_ = body->previousStepPosition_ = body->writtenPosition_;
    body->stepRotation_ = body->previousStepRotation_ = body->writtenRotation_;
}

namespace {
// A body that code moved since the physics last wrote its transform keeps where code put it; the
// next step takes that as a teleport.
bool ShowsWhatWasWritten(Transform* t, Vec3 position, Quat rotation) {
    return t->position() == position && t->rotation() == rotation;
}
}  // namespace

// Undoes ShowDrawnPoses before a step. Otherwise a trigger riding on the body, or a body being
// rebuilt, would be placed at the blended pose instead of the simulated one.
void PhysicsWorld::ShowSimulatedPoses() {
    for (auto* body : impl_->bodies) {
        if (!body->inWorld_ || body->builtKinematic_) continue;
        Transform* t = body->transform();
        if (!ShowsWhatWasWritten(t, body->writtenPosition_, body->writtenRotation_)) continue;
        t->SetPosition(body->stepPosition_);
        t->SetRotation(body->stepRotation_);
        // Recorded as the physics' own move, so PlaceBody does not take it for a teleport.
        Written(body);
    }
}

void PhysicsWorld::ShowDrawnPoses() {
    float share = engine_.time().fixedStepFraction();
    for (auto* body : impl_->bodies) {
        if (!body->inWorld_ || body->builtKinematic_) continue;
        Transform* t = body->transform();
        if (!ShowsWhatWasWritten(t, body->writtenPosition_, body->writtenRotation_)) continue;
        // Drawing runs between the last two steps: with x at 2 and then 4, a share of 0.25 shows
        // 2.5.
        t->SetPosition(Vec3::Lerp(body->previousStepPosition_, body->stepPosition_, share));
        t->SetRotation(Quat::Slerp(body->previousStepRotation_, body->stepRotation_, share));
        Written(body);
    }
}

// ---- stepping and reports ----------------------------------------------------------------------

void PhysicsWorld::Step(float seconds) {
    // Turns away zero, negative and NaN times.
    if (!(seconds > 0)) return;
    ShowSimulatedPoses();
    Sync();
    // With 0 as the number of substeps Bullet makes a single step of exactly `seconds` and keeps
    // no remainder of its own.
    impl_->world.stepSimulation(seconds, 0, seconds);
    WriteBack();
    GatherContacts();
    Deliver();
}

// Merges Bullet's contact points into one entry per pair of colliders, then finds enters and exits
// by comparing with the step before.
void PhysicsWorld::GatherContacts() {
    auto& im = *impl_;
    PairSet<Pair>& now = im.gathering;
    now.Clear();
    Pair* last = nullptr;  // a manifold's points mostly belong to one pair
    int manifolds = im.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* ca = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* cb = ColliderOf(m->getBody1(), pt.m_index1);
            if (!ca || !cb || ca == cb) continue;
            bool trigger = ca->builtTrigger_ || cb->builtTrigger_;
            // Bullet keeps points for surfaces that are close but apart. A gap of 0.005 counts as
            // touching between solids, but a trigger needs contact without a gap.
            if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
            // The normal points from body 1 towards body 0.
            Vec3 normal = FromBt(pt.m_normalWorldOnB);
            const btCollisionObject* oa = m->getBody0();
            const btCollisionObject* ob = m->getBody1();
            // The smaller number goes first. The objects are swapped along with the colliders, so
            // the velocity below is a's minus b's, and the normal is flipped to point towards a.
            if (ca->pairId_ > cb->pairId_) {
                std::swap(ca, cb);
                std::swap(oa, ob);
                normal = -normal;
            }
            const PairKey key{ca->pairId_, cb->pairId_};
            Pair* pair = last && last->key == key ? last : now.Find(key);
            if (!pair) {
                // The velocity is taken once, at the pair's first point, and after the step, so it
                // already includes the solver's response. Objects that are not rigid bodies count
                // as standing still.
                pair = &now.Add(key);
                pair->a = ca;
                pair->b = cb;
                pair->trigger = trigger;
                auto velocity = [](const btCollisionObject* o) {
                    const btRigidBody* rb = btRigidBody::upcast(o);
                    return rb ? FromBt(rb->getLinearVelocity()) : Vec3{};
                };
                pair->relativeVelocity = velocity(oa) - velocity(ob);
            }
            last = pair;
            if (!trigger) {
                // Halfway between the points on the two surfaces, which differ when there is a gap
                // or an overlap.
                Vec3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                pair->contacts.push_back({point, normal, static_cast<float>(pt.getDistance()), ca, cb});
            }
        }
    }
    // Enters first, then exits. If 1-2 and 1-3 touched before and 1-3 and 2-3 touch now, 2-3
    // enters, 1-2 exits and 1-3 is not reported.
    for (Pair& pair : now)
        if (!im.touching.Find(pair.key)) im.events.Add(true, pair);
    // An exit carries the contacts and velocity of the last step in which the two touched.
    for (Pair& pair : im.touching)
        if (!now.Find(pair.key)) im.events.Add(false, pair);
    std::swap(im.touching, im.gathering);
}

namespace {

// A collider on its way out counts as gone although it can still be reached.
bool Gone(const Ref<Collider>& c) { return !c || c->IsDestroying(); }

// Components that hear about `self`: those on its object, and on its body's object when the
// collider sits on a child of the body.
void Receivers(Collider* self, std::vector<Ref<Component>>& out) {
    // Takes a list before any handler runs, since a handler may add or remove components on the
    // object being walked.
    out.clear();
    auto collect = [&](GameObject* object) {
        for (auto& c : object->components())
            if (!c->IsDestroying() && c->isActiveAndEnabled()) out.emplace_back(c.get());
    };
    collect(self->gameObject());
    if (Rigidbody* body = self->attachedRigidbody(); body && body->gameObject() != self->gameObject())
        collect(body->gameObject());
}

// Handed to Guarded inside a lambda, so the text is put together when Guarded asks for it.
std::string Origin(Component* c, const char* callback) {
    return c->TypeName() + "." + callback + " on " + c->gameObject()->Path();
}

}  // namespace

void PhysicsWorld::Deliver() {
    // Handlers run while the list is walked; the step's list is swapped out first, and the
    // buffers stay with the world for the next step.
    std::swap(impl_->events, impl_->delivering);
    auto& receivers = impl_->receivers;
    for (auto& event : impl_->delivering) {
        Pair& pair = event.pair;
        // Side 0 tells a's object about b, side 1 tells b's object about a.
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& self = side == 0 ? pair.a : pair.b;
            const Ref<Collider>& other = side == 0 ? pair.b : pair.a;
            // With either collider gone, the remaining side is dropped as well.
            if (Gone(self) || Gone(other)) break;
            // The same object goes to each receiver of this side, so a change made by one handler
            // is seen by the next.
            Collision& collision = impl_->collision;
            collision.collider = nullptr;
            collision.gameObject = nullptr;
            collision.rigidbody = nullptr;
            collision.relativeVelocity = {};
            collision.contacts.clear();
            if (!pair.trigger) {
                collision.collider = other.Get();
                collision.gameObject = other->gameObject();
                collision.rigidbody = other->attachedRigidbody();
                // If a moves at (3, 0, 0) and b stands still, a is told (3, 0, 0) and b (-3, 0,
                // 0).
                collision.relativeVelocity = side == 0 ? pair.relativeVelocity : -pair.relativeVelocity;
                // Flips a copy, so the stored contacts stay as seen from a.
                for (auto contact : pair.contacts) {
                    if (side == 1) {
                        contact.normal = -contact.normal;
                        std::swap(contact.thisCollider, contact.otherCollider);
                    }
                    collision.contacts.push_back(contact);
                }
            }
            Receivers(self.Get(), receivers);
            for (auto& receiver : receivers) {
                // An earlier handler may have destroyed one of the two; the rest of this side then
                // hears nothing.
                if (Gone(self) || Gone(other)) break;
                Component* c = receiver.Get();
                // Checked again because a handler called before this one may have destroyed or
                // disabled the component.
                if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
                if (pair.trigger) {
                    auto* handler = ComponentAs<ITriggerHandler>(c);
                    if (!handler) continue;
                    Collider* o = other.Get();
                    if (event.enter)
                        Guarded([&] { return Origin(c, "OnTriggerEnter"); }, [&] { handler->OnTriggerEnter(o); });
                    else
                        Guarded([&] { return Origin(c, "OnTriggerExit"); }, [&] { handler->OnTriggerExit(o); });
                } else {
                    auto* handler = ComponentAs<ICollisionHandler>(c);
                    if (!handler) continue;
                    if (event.enter)
                        Guarded([&] { return Origin(c, "OnCollisionEnter"); }, [&] { handler->OnCollisionEnter(collision); });
                    else
                        Guarded([&] { return Origin(c, "OnCollisionExit"); }, [&] { handler->OnCollisionExit(collision); });
                }
            }
        }
    }
    // Lets go of the colliders and keeps the slots for the next swap.
    impl_->delivering.Clear();
    receivers.clear();
}

// ---- ray casts ---------------------------------------------------------------------------------

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
    std::vector<RaycastHit> out;
    Vec3 dir = direction.Normalized();
    // A direction without length or a distance that is zero, negative or NaN gives an empty list.
    if (dir.Length() == 0 || !(maxDistance > 0)) return out;
    float length = std::min(maxDistance, kLongestRay);
    // Brings in what code has moved, added or resized since the last step.
    Sync();
    // Rays are first tested against the boxes, which do not follow when Sync sets a new pose.
    impl_->world.updateAabbs();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    AllHits hits(hitTriggers);
    impl_->world.rayTest(from, to, hits);
    for (auto& raw : hits.hits) {
        Collider* collider = ColliderOf(raw.object, raw.child);
        if (!collider) continue;
        // The fraction is of the tested length: 0.25 on a ray of 200 is a distance of 50.
        float distance = raw.fraction * length;
        // A mesh may be crossed several times; a collider is hit once, where the ray first meets it.
        auto same = std::find_if(out.begin(), out.end(), [&](const RaycastHit& h) { return h.collider == collider; });
        if (same != out.end() && same->distance <= distance) continue;
        RaycastHit hit{collider, origin + dir * distance, FromBt(raw.normal).Normalized(), distance};
        if (same != out.end())
            *same = hit;
        else
            out.push_back(hit);
    }
    // Hits at the same distance keep the order in which Bullet found them.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    return out;
}

// ---- the free functions ------------------------------------------------------------------------

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

namespace Physics {

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
    return Engine::Current().Service<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, hitTriggers);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, bool hitTriggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, hitTriggers);
}

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    // Gathers and sorts the whole list to take its front, so it does the full work of RaycastAll.
    auto hits = RaycastAll(origin, direction, maxDistance, hitTriggers);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, hitTriggers);
}

Vec3 gravity() { return Engine::Current().Service<PhysicsWorld>().gravity(); }
void SetGravity(Vec3 value) { Engine::Current().Service<PhysicsWorld>().SetGravity(value); }

}  // namespace Physics

}  // namespace engine
