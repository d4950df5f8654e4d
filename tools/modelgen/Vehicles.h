#pragma once
// The six shop vehicles. Each is built in its own metres, base on the ground at y = 0, front
// towards +z, left towards -x. Node names are what the game looks for: "Wheel0".."Wheel3" (front
// left, front right, rear left, rear right; the vehicle kit spins and steers them),
// "SteeringWheel" (turned about its own z axis, the column, with the steering), the doors, "HeadlightL/R", "TaillightL/R", and "LightBarRed" /
// "LightBarBlue", which the game flashes in turn.
#include "Geometry.h"

namespace modelgen {

struct VehicleSpec {
    const char* name;
    float wheelRadius, wheelX, wheelFrontZ, wheelRearZ;
};

// What the level templates need to know to put the physics wheels under the drawn ones.
inline const VehicleSpec kVehicleSpecs[6] = {
    {"Vehicle0", 0.38f, 0.86f, 1.75f, -1.7f},  {"Vehicle1", 0.34f, 0.8f, 1.45f, -1.45f},
    {"Vehicle2", 0.5f, 0.88f, 1.45f, -1.45f},  {"Vehicle3", 0.45f, 0.92f, 1.9f, -1.5f},
    {"Vehicle4", 0.37f, 0.83f, 1.5f, -1.5f},   {"Vehicle5", 0.38f, 0.88f, 1.85f, -1.8f},
};

class VehicleKit {
public:
    VehicleKit(Model& model, unsigned body, unsigned stripe)
        : model_(model), body_(&model.AddNode("Body")) {
        bodyMat = model.AddMaterial(Colour("Paint", body));
        stripeMat = model.AddMaterial(Colour("Stripe", stripe));
        glassMat = model.AddMaterial(Colour("Glass", 0x1d2a3a));
        trimMat = model.AddMaterial(Colour("Trim", 0x2a2c31));
        chromeMat = model.AddMaterial(Colour("Chrome", 0xc9ced6));
        tyreMat = model.AddMaterial(Colour("Tyre", 0x1b1b1e));
        rimMat = model.AddMaterial(Colour("Rim", 0xb7bcc4));
        headMat = model.AddMaterial(Glow("Headlight", 0xfff6d8, 1.0f));
        tailMat = model.AddMaterial(Glow("Taillight", 0xff2a2a, 0.8f));
        redMat = model.AddMaterial(Glow("BeaconRed", 0xff2020, 1.2f));
        blueMat = model.AddMaterial(Glow("BeaconBlue", 0x2f6bff, 1.2f));
        crossMat = model.AddMaterial(Colour("Cross", 0xe0262f));
    }

    Builder Body(int material) { return Builder(*body_, material); }

    void Wheels(const VehicleSpec& s, float halfWidth = 0.15f) {
        const V3 at[4] = {{-s.wheelX, s.wheelRadius, s.wheelFrontZ}, {s.wheelX, s.wheelRadius, s.wheelFrontZ},
                          {-s.wheelX, s.wheelRadius, s.wheelRearZ}, {s.wheelX, s.wheelRadius, s.wheelRearZ}};
        for (int i = 0; i < 4; ++i) {
            Node& n = model_.AddNode("Wheel" + std::to_string(i), at[i]);
            Builder b(n, tyreMat);
            b.Cylinder(at[i], s.wheelRadius, halfWidth, 0, 16);
            b.Use(rimMat).Cylinder(at[i], s.wheelRadius * 0.6f, halfWidth + 0.01f, 0, 10);
            // Spokes, so the spin shows.
            float out = (i % 2 ? 1 : -1) * (halfWidth + 0.015f);
            b.Use(trimMat).Box(at[i] + V3{out - 0.01f, -s.wheelRadius * 0.5f, -0.04f}, at[i] + V3{out + 0.01f, s.wheelRadius * 0.5f, 0.04f});
            b.Box(at[i] + V3{out - 0.01f, -0.04f, -s.wheelRadius * 0.5f}, at[i] + V3{out + 0.01f, 0.04f, s.wheelRadius * 0.5f});
            // Dark arch over the wheel on the body.
            Body(trimMat).Box(at[i] + V3{-0.2f, s.wheelRadius * 0.75f, -s.wheelRadius - 0.1f},
                              at[i] + V3{0.2f, s.wheelRadius + 0.08f, s.wheelRadius + 0.1f});
        }
    }

    // Front and back: bumpers, head and tail lights, a grille.
    void Ends(float halfWidth, float front, float back, float lightY, float bumperY = 0.35f) {
        for (float z : {front, back}) {
            float dz = z > 0 ? 0.14f : -0.14f;
            Body(trimMat).Box({-halfWidth - 0.02f, bumperY, std::min(z, z + dz)}, {halfWidth + 0.02f, bumperY + 0.26f, std::max(z, z + dz)});
        }
        Body(trimMat).Box({-halfWidth * 0.45f, lightY - 0.12f, front}, {halfWidth * 0.45f, lightY + 0.12f, front + 0.03f});
        for (int side = -1; side <= 1; side += 2) {
            const char* l = side < 0 ? "L" : "R";
            // From half the width out to four fifths of it, mirrored: the left lamp must not come
            // out as a sliver (or inside out, and so unlit, on the widest body).
            const float inner = halfWidth * 0.5f - 0.16f, outer = halfWidth * 0.8f + 0.16f;
            Node& head = model_.AddNode(std::string("Headlight") + l, {side * halfWidth * 0.72f, lightY, front});
            Builder(head, headMat).Box({side < 0 ? -outer : inner, lightY - 0.09f, front - 0.01f},
                                       {side < 0 ? -inner : outer, lightY + 0.09f, front + 0.04f});
            Node& tail = model_.AddNode(std::string("Taillight") + l, {side * halfWidth * 0.8f, lightY, back});
            Builder(tail, tailMat).Box({side * halfWidth * 0.8f - 0.16f, lightY - 0.1f, back - 0.04f},
                                       {side * halfWidth * 0.8f + 0.16f, lightY + 0.1f, back + 0.01f});
        }
    }

    // The beacon bar: a dark base with a red lamp on the left and a blue one on the right.
    void LightBar(V3 centre, float halfWidth) {
        Body(trimMat).Box(centre + V3{-halfWidth, 0, -0.16f}, centre + V3{halfWidth, 0.08f, 0.16f});
        Builder(model_.AddNode("LightBarRed", centre + V3{-halfWidth / 2, 0.14f, 0}), redMat)
            .Box(centre + V3{-halfWidth + 0.04f, 0.08f, -0.13f}, centre + V3{-0.05f, 0.22f, 0.13f});
        Builder(model_.AddNode("LightBarBlue", centre + V3{halfWidth / 2, 0.14f, 0}), blueMat)
            .Box(centre + V3{0.05f, 0.08f, -0.13f}, centre + V3{halfWidth - 0.04f, 0.22f, 0.13f});
    }

    void SteeringWheel(V3 centre) {
        Node& n = model_.AddNode("SteeringWheel", centre);
        Builder(n, trimMat).Cylinder(centre, 0.19f, 0.025f, 2, 12);
    }

    void SideWindows(float x, float y0, float y1, float z0, float z1) {
        Body(glassMat).Box({-x - 0.02f, y0, z0}, {-x + 0.01f, y1, z1});
        Body(glassMat).Box({x - 0.01f, y0, z0}, {x + 0.02f, y1, z1});
    }
    void SideStripe(float x, float y0, float y1, float z0, float z1, int material) {
        Body(material).Box({-x - 0.015f, y0, z0}, {-x + 0.01f, y1, z1});
        Body(material).Box({x - 0.01f, y0, z0}, {x + 0.015f, y1, z1});
    }
    void Cross(V3 at, float size, bool onSide) {
        float t = size * 0.32f, h = size / 2;
        if (onSide) {
            for (float side : {-1.0f, 1.0f}) {
                V3 c = at;
                c.x *= side;
                float x0 = c.x - 0.015f, x1 = c.x + 0.015f;
                Body(crossMat).Box({x0, c.y - h, c.z - t / 2}, {x1, c.y + h, c.z + t / 2});
                Body(crossMat).Box({x0, c.y - t / 2, c.z - h}, {x1, c.y + t / 2, c.z + h});
            }
        } else {
            Body(crossMat).Box(at + V3{-t / 2, -h, -0.015f}, at + V3{t / 2, h, 0.015f});
            Body(crossMat).Box(at + V3{-h, -t / 2, -0.015f}, at + V3{h, t / 2, 0.015f});
        }
    }

    Model& model_;
    Node* body_;
    int bodyMat, stripeMat, glassMat, trimMat, chromeMat, tyreMat, rimMat, headMat, tailMat, redMat, blueMat, crossMat;
};

// City ambulance: a van with a tall box body behind a short cab, and two rear doors.
inline Model CityAmbulance() {
    Model m;
    const VehicleSpec& s = kVehicleSpecs[0];
    VehicleKit k(m, 0xf7f8fa, 0xe53935);
    k.Body(k.bodyMat).Box({-1, 0.35f, -2.6f}, {1, 1.05f, 2.6f});
    k.Body(k.bodyMat).Box({-1, 1.05f, -2.6f}, {1, 2.75f, 1.0f});                // the box
    k.Body(k.bodyMat).Tapered({-0.96f, 1.05f, 1.0f}, {0.96f, 2.05f, 2.1f}, 0.03f, 0.5f, 0);  // cab
    k.Body(k.bodyMat).Tapered({-0.96f, 0.35f, 2.0f}, {0.96f, 1.2f, 2.6f}, 0, 0.12f, 0);     // bonnet
    k.Body(k.glassMat).Tapered({-0.9f, 1.3f, 1.0f}, {0.9f, 2.0f, 2.125f}, 0, 0.55f, 0);      // windscreen
    k.SideWindows(0.97f, 1.35f, 1.9f, 1.1f, 1.65f);
    k.SideWindows(1.0f, 1.7f, 2.3f, 0.2f, 0.8f);
    k.SideStripe(1.0f, 1.15f, 1.42f, -2.6f, 1.0f, k.stripeMat);
    k.SideStripe(0.97f, 0.75f, 0.95f, 1.0f, 2.6f, k.stripeMat);
    k.Cross({1.0f, 2.0f, -1.1f}, 0.7f, true);
    // Rear doors, hinged at the outer edges.
    for (int side = -1; side <= 1; side += 2) {
        Node& door = m.AddNode(side < 0 ? "DoorRearL" : "DoorRearR", {side * 1.0f, 1.8f, -2.6f});
        Builder b(door, k.bodyMat);
        float x0 = side < 0 ? -0.98f : 0.01f, x1 = side < 0 ? -0.01f : 0.98f;
        b.Box({x0, 1.08f, -2.64f}, {x1, 2.68f, -2.6f});
        b.Use(k.glassMat).Box({x0 + 0.12f, 2.0f, -2.655f}, {x1 - 0.12f, 2.5f, -2.64f});
        b.Use(k.stripeMat).Box({x0, 1.2f, -2.655f}, {x1, 1.42f, -2.64f});
        b.Use(k.chromeMat).Box({side < 0 ? x1 - 0.12f : x0 + 0.04f, 1.6f, -2.67f}, {side < 0 ? x1 - 0.04f : x0 + 0.12f, 1.66f, -2.64f});
    }
    k.Ends(1.0f, 2.6f, -2.6f, 0.85f);
    k.LightBar({0, 2.75f, 0.7f}, 0.8f);
    k.Body(k.trimMat).Box({-1.12f, 1.55f, 1.6f}, {1.12f, 1.7f, 1.7f});  // mirrors
    k.SteeringWheel({-0.45f, 1.45f, 1.55f});
    k.Wheels(s);
    return m;
}

// Rapid responder: a long estate car, low, with a battenberg band along its sides.
inline Model RapidResponder() {
    Model m;
    const VehicleSpec& s = kVehicleSpecs[1];
    VehicleKit k(m, 0xffd23f, 0x1f6fd1);
    k.Body(k.bodyMat).Box({-0.9f, 0.3f, -2.35f}, {0.9f, 0.95f, 2.35f});
    k.Body(k.bodyMat).Tapered({-0.9f, 0.85f, 1.2f}, {0.9f, 1.0f, 2.35f}, 0, 0.25f, 0);  // bonnet
    k.Body(k.glassMat).Tapered({-0.84f, 0.95f, -2.25f}, {0.84f, 1.47f, 1.3f}, 0.1f, 0.6f, 0.12f);
    k.Body(k.bodyMat).Box({-0.74f, 1.45f, -2.1f}, {0.74f, 1.52f, 0.65f});             // roof
    for (float z : {-1.95f, -0.6f, 0.55f})                                           // pillars
        k.Body(k.bodyMat).Box({-0.86f, 0.95f, z - 0.06f}, {0.86f, 1.46f, z + 0.06f});
    for (int i = 0; i < 8; ++i) {
        float z0 = -2.35f + i * 0.5875f;
        for (int row = 0; row < 2; ++row)
            k.SideStripe(0.9f, 0.5f + row * 0.2f, 0.7f + row * 0.2f, z0, z0 + 0.5875f, (i + row) % 2 ? k.stripeMat : k.bodyMat);
    }
    k.Ends(0.9f, 2.35f, -2.35f, 0.8f, 0.3f);
    k.LightBar({0, 1.52f, -0.2f}, 0.62f);
    k.Body(k.trimMat).Box({-1.0f, 1.0f, 0.85f}, {1.0f, 1.1f, 0.95f});
    k.SteeringWheel({-0.4f, 1.05f, 0.55f});
    k.Wheels(s);
    return m;
}

// Mountain rescue: a raised 4 x 4 on big tyres, bull bar, roof rack and a spare wheel.
inline Model MountainRescue() {
    Model m;
    const VehicleSpec& s = kVehicleSpecs[2];
    VehicleKit k(m, 0xff7a45, 0xffffff);
    k.Body(k.bodyMat).Box({-0.98f, 0.75f, -2.2f}, {0.98f, 1.4f, 2.25f});
    k.Body(k.bodyMat).Tapered({-0.95f, 1.4f, -2.15f}, {0.95f, 2.05f, 0.85f}, 0.06f, 0.22f, 0.02f);
    k.Body(k.glassMat).Tapered({-0.9f, 1.5f, -2.17f}, {0.9f, 1.98f, 0.88f}, 0.06f, 0.22f, 0.02f);
    k.Body(k.bodyMat).Box({-0.92f, 1.98f, -2.1f}, {0.92f, 2.06f, 0.62f});
    for (float z : {-1.2f, -0.1f}) k.Body(k.bodyMat).Box({-0.97f, 1.45f, z - 0.07f}, {0.97f, 1.99f, z + 0.07f});
    k.SideStripe(0.98f, 1.0f, 1.18f, -2.2f, 2.25f, k.stripeMat);
    k.Cross({0.98f, 1.7f, -1.65f}, 0.35f, true);
    // Bull bar and skid plate.
    k.Body(k.chromeMat).Box({-0.8f, 0.7f, 2.35f}, {0.8f, 0.78f, 2.43f});
    k.Body(k.chromeMat).Box({-0.8f, 1.25f, 2.35f}, {0.8f, 1.33f, 2.43f});
    for (float x : {-0.7f, 0.7f}) k.Body(k.chromeMat).Box({x - 0.04f, 0.7f, 2.35f}, {x + 0.04f, 1.33f, 2.43f});
    // Roof rack with a rolled stretcher on it.
    for (float x : {-0.8f, 0.8f}) k.Body(k.trimMat).Box({x - 0.04f, 2.08f, -2.0f}, {x + 0.04f, 2.16f, 0.4f});
    k.Body(k.stripeMat).Box({-0.5f, 2.16f, -1.9f}, {0.5f, 2.3f, -0.9f});
    // Spare wheel on the tailgate.
    k.Body(k.tyreMat).Cylinder({0, 1.45f, -2.32f}, 0.42f, 0.12f, 2, 14);
    k.Body(k.rimMat).Cylinder({0, 1.45f, -2.32f}, 0.22f, 0.13f, 2, 10);
    k.Ends(0.98f, 2.25f, -2.2f, 1.2f, 0.72f);
    k.LightBar({0, 2.06f, 0.35f}, 0.6f);
    k.SteeringWheel({-0.42f, 1.6f, 0.6f});
    k.Wheels(s, 0.2f);
    return m;
}

// Fire rescue: a short truck with a flat-fronted cab, equipment lockers and a ladder on the roof.
inline Model FireRescue() {
    Model m;
    const VehicleSpec& s = kVehicleSpecs[3];
    VehicleKit k(m, 0xd7263d, 0xffcf4a);
    k.Body(k.trimMat).Box({-1.0f, 0.5f, -2.8f}, {1.0f, 0.75f, 2.8f});                    // frame
    k.Body(k.bodyMat).Tapered({-1.1f, 0.6f, 1.45f}, {1.1f, 2.6f, 2.8f}, 0.02f, 0.1f, 0);  // cab
    k.Body(k.glassMat).Tapered({-1.0f, 1.55f, 2.3f}, {1.0f, 2.45f, 2.79f}, 0.02f, 0.1f, 0);
    k.SideWindows(1.1f, 1.6f, 2.35f, 1.7f, 2.55f);
    k.Body(k.bodyMat).Box({-1.1f, 0.75f, -2.8f}, {1.1f, 2.55f, 1.4f});                    // lockers
    for (int i = 0; i < 3; ++i) {
        float z0 = -2.7f + i * 1.35f;
        k.SideStripe(1.1f, 0.95f, 2.35f, z0, z0 + 1.2f, k.chromeMat);
        for (int r = 0; r < 6; ++r) k.SideStripe(1.115f, 1.1f + r * 0.2f, 1.12f + r * 0.2f, z0, z0 + 1.2f, k.trimMat);
    }
    k.SideStripe(1.1f, 0.78f, 0.92f, -2.8f, 2.8f, k.stripeMat);
    k.SideStripe(1.1f, 1.3f, 1.45f, 1.45f, 2.8f, k.stripeMat);
    // Ladder.
    for (float x : {-0.45f, 0.45f}) k.Body(k.chromeMat).Box({x - 0.04f, 2.62f, -2.9f}, {x + 0.04f, 2.72f, 1.2f});
    for (int i = 0; i < 8; ++i) k.Body(k.chromeMat).Box({-0.45f, 2.64f, -2.8f + i * 0.5f}, {0.45f, 2.7f, -2.74f + i * 0.5f});
    k.Ends(1.1f, 2.8f, -2.8f, 1.0f, 0.45f);
    k.LightBar({0, 2.6f, 2.3f}, 0.85f);
    k.SteeringWheel({-0.5f, 1.6f, 2.2f});
    k.Wheels(s, 0.18f);
    return m;
}

// Night patrol: a low fastback in midnight blue with a wide light bar and a bright side band.
inline Model NightPatrol() {
    Model m;
    const VehicleSpec& s = kVehicleSpecs[4];
    VehicleKit k(m, 0x2b3a67, 0x4ee1ff);
    k.Body(k.bodyMat).Tapered({-0.95f, 0.32f, -2.4f}, {0.95f, 1.0f, 2.4f}, 0.03f, 0.15f, 0.05f);
    k.Body(k.glassMat).Tapered({-0.86f, 0.98f, -1.95f}, {0.86f, 1.58f, 1.1f}, 0.14f, 0.75f, 0.55f);
    k.Body(k.bodyMat).Box({-0.7f, 1.55f, -1.3f}, {0.7f, 1.61f, 0.3f});
    for (float z : {-0.45f}) k.Body(k.bodyMat).Box({-0.8f, 1.0f, z - 0.07f}, {0.8f, 1.57f, z + 0.07f});
    k.SideStripe(0.93f, 0.6f, 0.72f, -2.4f, 2.4f, k.stripeMat);
    k.Body(k.stripeMat).Box({-0.95f, 0.95f, 2.25f}, {0.95f, 1.0f, 2.42f});
    k.Ends(0.95f, 2.4f, -2.4f, 0.78f, 0.3f);
    k.LightBar({0, 1.61f, -0.5f}, 0.78f);
    k.SteeringWheel({-0.42f, 1.1f, 0.7f});
    k.Wheels(s);
    return m;
}

// Golden ambulance: one sweeping high-roof body with a raked nose, gold with chrome trim.
inline Model GoldenAmbulance() {
    Model m;
    const VehicleSpec& s = kVehicleSpecs[5];
    VehicleKit k(m, 0xf5b82e, 0x2b2b33);
    k.Body(k.bodyMat).Box({-1.0f, 0.35f, -2.7f}, {1.0f, 1.1f, 2.7f});
    k.Body(k.bodyMat).Tapered({-1.0f, 1.1f, -2.7f}, {1.0f, 2.7f, 2.2f}, 0.05f, 1.0f, 0.05f);
    k.Body(k.glassMat).Tapered({-0.92f, 1.25f, 0.9f}, {0.92f, 2.35f, 2.23f}, 0.05f, 0.85f, 0);
    k.SideWindows(1.0f, 1.6f, 2.25f, -1.9f, 0.6f);
    k.SideStripe(1.0f, 1.05f, 1.2f, -2.7f, 2.7f, k.chromeMat);
    k.SideStripe(1.0f, 0.75f, 0.95f, -2.7f, 2.7f, k.stripeMat);
    k.Cross({1.0f, 1.9f, -2.25f}, 0.4f, true);
    k.Cross({0, 2.0f, -2.72f}, 0.55f, false);
    k.Body(k.chromeMat).Box({-1.02f, 0.35f, 2.7f}, {1.02f, 0.45f, 2.78f});
    k.Ends(1.0f, 2.7f, -2.7f, 0.9f);
    k.LightBar({0, 2.7f, 0.6f}, 0.8f);
    k.SteeringWheel({-0.45f, 1.5f, 1.4f});
    k.Wheels(s);
    return m;
}

}  // namespace modelgen
