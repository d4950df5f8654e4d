#!/usr/bin/env python3
"""Builds the level and vehicle content: assets/Levels/Level<N>.json from the compact road
descriptions in levels.json, assets/Vehicles/Vehicle<k>.json from the looks in
assets/Data/Vehicles.json, and the vehicle kit's camera and canvas templates.

Run from anywhere: python3 tools/levels/build_content.py
Each level becomes one template: elevated road boxes over a "ground" zone, the rescue site (its
two zones, injured people), the destination "finaldestination" (inactive until the pick-up),
the spawn point, the intro camera and the route the built-in driver follows.
"""
import json
import math
import pathlib
import random

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent / "assets"
ASSETS = ROOT / "Levels"

ROAD = "#5b5f66"
KERB = "#e9e4d8"
PILLAR = "#9aa0a6"
FIELD = "#6fae4f"
SITE = "#e5413a"
HOSPITAL = "#f2f2f2"
CROSS = "#d7263d"
INJURED = ["#3b6fd1", "#d19a3b", "#6a3bd1"]


def r(v):
    return round(v, 3)


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def point_at(road, distance):
    """The point and heading at `distance` metres along the polyline."""
    left = distance
    for a, b in zip(road, road[1:]):
        length = math.dist(a, b)
        if left <= length:
            t = left / length
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), heading(a, b)
        left -= length
    return tuple(road[-1]), heading(road[-2], road[-1])


def box(name, position, size, rotation_y=0.0, color=ROAD, collider=True):
    obj = {"name": name, "position": [r(c) for c in position], "rotation": [0, r(rotation_y), 0],
           "scale": [r(c) for c in size],
           "components": [{"type": "MeshRenderer", "fields": {"shape": "box", "color": color}}]}
    if collider:
        obj["components"].append({"type": "BoxCollider", "fields": {"size": [1, 1, 1]}})
    return obj


def zone(tag, z, width):
    return {"name": tag, "tag": tag, "position": [0, 2, z], "scale": [r(width), 4, 3],
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 1, 1]}}]}


def road_objects(level):
    h, w, road = level["height"], level["width"], level["road"]
    out = []
    for i, (a, b) in enumerate(zip(road, road[1:])):
        length = math.dist(a, b)
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        yaw = heading(a, b)
        # Each piece runs half a width past both of its ends, so corners have no gap.
        out.append(box(f"Road{i}", (mid[0], h - 0.5, mid[1]), (w, 1, length + w), yaw))
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        steps = max(1, int(length // 30))
        for k in range(steps):
            t = (k + 0.5) / steps
            p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            out.append(box(f"Pillar{i}_{k}", (p[0], (h - 1) / 2, p[1]), (2, h - 1, 2), yaw, PILLAR, False))
        for side in (-1, 1):  # painted edge lines, no kerb to catch the wheels
            ox, oz = fz * side * (w / 2 - 0.4), -fx * side * (w / 2 - 0.4)
            out.append(box(f"Edge{i}{'L' if side < 0 else 'R'}", (mid[0] + ox, h + 0.01, mid[1] + oz),
                           (0.3, 0.02, length), yaw, KERB, False))
    return out


def bounds(road, margin):
    xs, zs = [p[0] for p in road], [p[1] for p in road]
    return (min(xs) - margin, max(xs) + margin, min(zs) - margin, max(zs) + margin)


def field_objects(level):
    x0, x1, z0, z1 = bounds(level["road"], 300)
    cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    ground = {"name": "ground", "tag": "ground", "position": [r(cx), 0.5, r(cz)], "scale": [r(sx), 3, r(sz)],
              "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 1, 1]}}]}
    field = box("Field", (cx, -1.0, cz), (sx, 2, sz), 0, FIELD)
    return [field, ground]


def distance_to_road(road, p):
    best = float("inf")
    for a, b in zip(road, road[1:]):
        dx, dz = b[0] - a[0], b[1] - a[1]
        t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dz) / (dx * dx + dz * dz)))
        best = min(best, math.dist(p, (a[0] + dx * t, a[1] + dz * t)))
    return best


def scenery(n, level):
    """Trees and houses on the field, clear of the road; the same for every build of a level."""
    rng = random.Random(n)
    road, w = level["road"], level["width"]
    x0, x1, z0, z1 = bounds(road, 120)
    out = []
    while len(out) < 48:
        p = (rng.uniform(x0, x1), rng.uniform(z0, z1))
        if distance_to_road(road, p) < w / 2 + 14:
            continue
        i = len(out)
        if i % 8 == 7:
            size = rng.uniform(7, 12)
            out.append({"name": f"House{i}", "position": [r(p[0]), 0, r(p[1])], "rotation": [0, r(rng.uniform(0, 90)), 0],
                        "children": [box("Walls", (0, 2.5, 0), (size, 5, size * 0.8), 0, "#e8dcc4", False),
                                     box("Roof", (0, 5.4, 0), (size + 0.6, 0.8, size * 0.8 + 0.6), 0, "#b5523b", False)]})
            continue
        tall = rng.uniform(0.8, 1.4)
        out.append({"name": f"Tree{i}", "position": [r(p[0]), 0, r(p[1])], "scale": r(tall),
                    "children": [{"name": "Trunk", "position": [0, 1.5, 0], "scale": [0.6, 3, 0.6],
                                  "components": [{"type": "MeshRenderer", "fields": {"shape": "cylinder", "color": "#7a5230"}}]},
                                 {"name": "Crown", "position": [0, 4.6, 0], "scale": 4,
                                  "components": [{"type": "MeshRenderer", "fields": {"shape": "sphere", "color": "#3f8f3a"}}]}]})
    return out


def injured(count, w):
    people = []
    for i in range(count):
        side = -1 if i % 2 == 0 else 1
        people.append({"name": f"Injured{i}", "position": [r(side * (w / 2 + 1.5)), 0.2, r(-2 + 2.2 * (i // 2))],
                       "rotation": [-90, 0, 0],
                       "components": [{"type": "MeshRenderer",
                                       "fields": {"shape": "figure", "color": INJURED[i % len(INJURED)]}}]})
    return people


def site(level, w):
    (x, z), yaw = point_at(level["road"], level["site"])
    h = level["height"]
    children = [zone("collide1", -3, w), zone("collide2", 3, w)]
    for side in (-1, 1):  # the wreck's platforms either side of the road, with the injured on them
        children.append(box(f"Verge{'L' if side < 0 else 'R'}", (side * (w / 2 + 2), -0.5, 0), (4, 1, 10), 0,
                            "#8c7b64", False))
    children += injured(level.get("injured", 3), w)
    children.append({"name": "Wreck", "position": [r(-(w / 2 + 2)), 0, 2.6], "rotation": [0, 80, 8], "scale": 0.85,
                     "components": [{"type": "MeshRenderer", "fields": {"shape": "vehicle", "color": "#6b6f76"}}]})
    children.append(box("Beacon", (0, 6, 0), (0.8, 0.8, 0.8), 45, SITE, False))
    return {"name": "RescueSite", "position": [r(x), h, r(z)], "rotation": [0, r(yaw), 0], "children": children}


def destination(level, w):
    (x, z), yaw = point_at(level["road"], level["destination"])
    h = level["height"]
    children = [zone("collide1", -3, w), zone("collide2", 3, w),
                box("Hospital", (w / 2 + 9, -h / 2 + 6, 0), (14, h + 12, 18), 0, HOSPITAL, False),
                box("CrossV", (w / 2 + 1.9, 9, 0), (0.2, 5, 1.6), 0, CROSS, False),
                box("CrossH", (w / 2 + 1.9, 9, 0), (0.2, 1.6, 5), 0, CROSS, False),
                box("Gate", (0, 5.5, 0), (w + 1, 0.6, 0.6), 0, CROSS, False)]
    return {"name": "finaldestination", "active": False, "position": [r(x), h, r(z)], "rotation": [0, r(yaw), 0],
            "children": children}


def spawn(level):
    road = level["road"]
    return {"name": "Spawn", "position": [road[0][0], level["height"] + 0.2, road[0][1]],
            "rotation": [0, r(heading(road[0], road[1])), 0]}


def intro(level):
    (sx, sz), _ = point_at(level["road"], level["site"])
    road = level["road"]
    # Looks down the first part of the road towards the rescue site.
    x, z = road[0][0], road[0][1]
    yaw = heading((x, z), (sx, sz))
    back = 25
    cx, cz = x - math.sin(math.radians(yaw)) * back, z - math.cos(math.radians(yaw)) * back
    return {"name": "Intro", "tag": "MainCamera", "position": [r(cx), level["height"] + 22, r(cz)],
            "rotation": [25, r(yaw), 0],
            "components": [{"type": "Camera", "fields": {"fieldOfView": 55}}]}


def route(level):
    return {"name": "Route", "children": [{"name": f"P{i}", "position": [p[0], level["height"], p[1]]}
                                          for i, p in enumerate(level["road"])]}


def level_template(n, level):
    w = level["width"]
    children = [spawn(level), intro(level), route(level),
                {"name": "Road", "children": road_objects(level)},
                {"name": "Field", "children": field_objects(level)},
                {"name": "Scenery", "children": scenery(n, level)},
                site(level, w), destination(level, w),
                {"name": "Sun", "rotation": [50, -30, 0],
                 "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0}}]}]
    return {"name": f"Level{n}", "children": children}


# What sets each shop vehicle apart besides its colours: (name, position, size, colour or None
# for the stripe colour), in the vehicle's own metres.
VEHICLE_EXTRAS = {
    0: [("CrossV", [0, 1.65, -2.12], [0.18, 0.6, 0.02], None), ("CrossH", [0, 1.65, -2.12], [0.6, 0.18, 0.02], None)],
    1: [("Spoiler", [0, 2.3, -1.9], [1.7, 0.08, 0.4], None), ("Bumper", [0, 0.45, 2.15], [1.8, 0.2, 0.1], "#2b2b33")],
    2: [("RoofRack", [0, 2.3, -0.9], [1.6, 0.12, 2.2], "#3a3a3a"),
        ("SpareWheel", [0, 1.0, -2.2], [0.7, 0.7, 0.15], "#1e1e1e")],
    3: [("LadderL", [-0.45, 2.32, -0.8], [0.08, 0.1, 2.6], "#d9d9d9"),
        ("LadderR", [0.45, 2.32, -0.8], [0.08, 0.1, 2.6], "#d9d9d9"),
        ("Rung0", [0, 2.32, -1.7], [0.9, 0.06, 0.08], "#d9d9d9"),
        ("Rung1", [0, 2.32, -0.8], [0.9, 0.06, 0.08], "#d9d9d9"),
        ("Rung2", [0, 2.32, 0.1], [0.9, 0.06, 0.08], "#d9d9d9")],
    4: [("LightBarL", [-0.5, 2.42, 0.3], [0.5, 0.14, 0.25], "#2f6bff"),
        ("LightBarR", [0.5, 2.42, 0.3], [0.5, 0.14, 0.25], "#ff3b3b")],
    5: [("TrimL", [-0.92, 0.75, 0], [0.03, 0.12, 4.0], "#fff4c2"),
        ("TrimR", [0.92, 0.75, 0], [0.03, 0.12, 4.0], "#fff4c2"),
        ("Bumper", [0, 0.45, 2.15], [1.8, 0.2, 0.1], "#fff4c2")],
}


def vehicle_template(entry):
    look = entry["look"]
    body, stripe = look["body"], look["stripe"]
    k = entry["id"]

    def part(name, position, size, color):
        return {"name": name, "position": position, "scale": size,
                "components": [{"type": "MeshRenderer", "fields": {"shape": "box", "color": color}}]}

    children = [{"name": "Body", "components": [{"type": "MeshRenderer",
                                                 "fields": {"shape": "vehicle", "color": body}}]},
                part("StripeL", [-0.91, 1.45, -0.6], [0.02, 0.28, 2.9], stripe),
                part("StripeR", [0.91, 1.45, -0.6], [0.02, 0.28, 2.9], stripe),
                part("StripeBack", [0, 1.45, -2.11], [1.8, 0.28, 0.02], stripe),
                part("Siren", [0, 2.42, 0], [0.7, 0.14, 0.3], stripe)]
    children += [part(name, position, size, stripe if color is None else color)
                 for name, position, size, color in VEHICLE_EXTRAS.get(k, [])]
    return {
        "name": f"Vehicle{k}", "active": False,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1500, "drag": 0.05, "angularDrag": 0.6}},
            {"type": "BoxCollider", "fields": {"size": [1.8, 1.5, 4.2], "center": [0, 1.25, 0]}},
            {"type": "VehicleController", "fields": {
                "wheelPositions": [[-0.8, 0.75, 1.4], [0.8, 0.75, 1.4], [-0.8, 0.75, -1.4], [0.8, 0.75, -1.4]],
                "wheelRadius": 0.35, "suspensionRestLength": 0.4, "centerOfMass": [0, 0.55, 0]}},
            {"type": "VehicleHudInput"},
            {"type": "collisionscript"}],
        "children": children}


def kit_cam():
    sites = [f"Levels/Level{n}/RescueSite" for n in range(1, 11)]
    return {"name": "KitCam", "tag": "MainCamera", "active": False,
            "components": [{"type": "Camera", "fields": {"fieldOfView": 60}},
                           {"type": "FollowCamera", "fields": {"distance": 9, "height": 3.8, "lookHeight": 1.4}}],
            # Above the vehicle in view and above the camera, so the arrow lifts its tip to show the
            # camera its face: straight ahead reads as up on the screen.
            "children": [{"name": "GuideArrow", "position": [0, 1.3, 6],
                          "components": [{"type": "NewBehaviourScript", "fields": {"target": sites}}],
                          "children": [{"name": "Arrow", "rotation": [-35, 0, 0], "scale": 1.3,
                                        "components": [{"type": "MeshRenderer",
                                                        "fields": {"shape": "arrow", "color": "#ffd23f"}}]}]}]}


def kit_canvas():
    def label(name, y, size, text):
        return {"name": name, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                       "anchoredPosition": [0, y], "sizeDelta": [0, size + 16]},
                "components": [{"type": "Text", "fields": {"text": text, "fontSize": size, "bold": True,
                                                           "alignment": "MiddleCenter", "color": "#ffffff",
                                                           "raycastTarget": False}}]}

    dash = {"name": "Dash", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                     "anchoredPosition": [0, 24], "sizeDelta": [320, 150]},
            "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.45], "raycastTarget": False}}],
            "children": [label("Speed", 52, 64, "0 km/h"), label("Gear", 8, 36, "N")]}
    return {"name": "KitCanvas",
            "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1920, 1080]},
            "components": [{"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": -1}},
                           {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                                "referenceResolution": [1920, 1080],
                                                                "matchWidthOrHeight": 1}},
                           {"type": "KitCanvas", "fields": {"speedText": "Dash/Speed", "gearText": "Dash/Gear"}}],
            "children": [dash]}


def write(path, template):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(template, ensure_ascii=False, separators=(",", ":")) + "\n")


def main():
    levels = json.loads((HERE / "levels.json").read_text())["levels"]
    for n, level in enumerate(levels, start=1):
        write(ASSETS / f"Level{n}.json", level_template(n, level))
    for entry in json.loads((ROOT / "Data" / "Vehicles.json").read_text())["vehicles"]:
        write(ROOT / "Vehicles" / f"Vehicle{entry['id']}.json", vehicle_template(entry))
    write(ROOT / "Vehicles" / "KitCam.json", kit_cam())
    write(ROOT / "Vehicles" / "KitCanvas.json", kit_canvas())


if __name__ == "__main__":
    main()
