#!/usr/bin/env python3
"""Builds the level and vehicle content: assets/Levels/Level<N>.json from the compact road
descriptions in levels.json, assets/Vehicles/Vehicle<k>.json from the looks in
assets/Data/Vehicles.json, and the vehicle kit's camera and canvas templates. It also writes
whatever follows from the number of levels, so a new level is one more entry in levels.json: the
level lists of assets/Scenes/GameScene.json, the pages of level buttons in
assets/UI/LevelPanel.json, the guide arrow's targets, and game/level/LevelTable.h with the level
count and each level's time limit.

Run from anywhere: python3 tools/levels/build_content.py
With --check it writes nothing and lists the files that differ from what it would write (the
test suite runs it so, and fails on a level description that was changed without a rebuild).
Each level becomes one template: elevated road boxes (with side roads at its junctions) over a
"ground" zone, the level's scenery model and look (sky, fog, sun), the rescue site (its two
zones, the crashed car and the injured), the destination "finaldestination" (inactive until the
pick-up) beside the hospital, the spawn point, the intro camera and the route the built-in
driver follows. The models themselves are written at build time by tools/modelgen.
"""
import json
import math
import pathlib
import sys

import jsonstyle

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent.parent
ROOT = REPO / "assets"
ASSETS = ROOT / "Levels"
LEVELS_PER_PAGE = 5
BUTTON_SPACING = 250
DOT_SPACING = 44

ROAD = "#5b5f66"

# Each theme's sky, fog, sun and fields; tools/modelgen builds what stands beside the road from
# the same theme names.
LOOKS = {
    "downtown": {"sky": "#8ec5f0", "fog": [120, 460], "sun": ("#ffffff", 1.0, [50, -30, 0]), "field": "#80858c"},
    "suburb": {"sky": "#9fd4f7", "fog": [140, 480], "sun": ("#fffaf0", 1.0, [55, 20, 0]), "field": "#79b856"},
    "park": {"sky": "#a6dcf5", "fog": [140, 480], "sun": ("#fffdf2", 1.05, [60, -60, 0]), "field": "#5fae4a"},
    "river": {"sky": "#b4d8f0", "fog": [130, 460], "sun": ("#fff6e6", 1.0, [45, 120, 0]), "field": "#86b462"},
    "hills": {"sky": "#93c3ec", "fog": [150, 520], "sun": ("#ffffff", 1.0, [40, -100, 0]), "field": "#6e9f4a"},
    "harbour": {"sky": "#a9cfe8", "fog": [130, 480], "sun": ("#fff4e0", 1.0, [50, 60, 0]), "field": "#8f969c"},
    "dusk": {"sky": "#f0956a", "fog": [90, 420], "fogColor": "#e8906e", "sun": ("#ffad70", 0.85, [14, -70, 0]),
             "field": "#6b8a48"},
    "night": {"sky": "#0b1230", "fog": [60, 300], "sun": ("#8494d6", 0.6, [60, 30, 0]), "field": "#27352a",
              "headlamps": 3.0, "lamps": 24},
    "fog": {"sky": "#b6bec6", "fog": [15, 150], "sun": ("#eef2f5", 0.65, [55, 0, 0]), "field": "#6f8a66"},
    "snow": {"sky": "#cfe0ee", "fog": [90, 420], "fogColor": "#dfe8f0", "sun": ("#ffffff", 1.0, [45, -40, 0]),
             "field": "#eef3f7"},
}
CROSS = "#d7263d"
POST = "#e8ebef"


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
        # Each piece runs half a width past both of its ends, so corners have no gap; the first one
        # also runs back behind the start, so the follow camera sees deck and not the end barrier.
        back = RUN_UP if i == 0 else 0
        fx, fz = (b[0] - a[0]) / length, (b[1] - a[1]) / length
        out.append(box(f"Road{i}", (mid[0] - fx * back / 2, h - 0.5, mid[1] - fz * back / 2), (w, 1, length + w + back),
                       heading(a, b)))
    for i, (x, z), yaw in junctions(level):
        # A side road carries straight on where the route turns, and ends at a barrier.
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        c = STUB / 2 + w / 2
        out.append(box(f"SideRoad{i}", (x + fx * c, h - 0.5, z + fz * c), (w, 1, STUB), yaw))
    return out


STUB = 24  # metres of side road beyond a junction
RUN_UP = 12  # metres of deck behind the start, as tools/modelgen finishes it
FIRST_LAMP = 40.0  # metres along the road to the first street lamp, as tools/modelgen lays them
LAMP_CLEARANCE = 0.5  # a lamp whose post would stand closer to the deck is left out, as in tools/modelgen


def distance_to_road(road, x, z):
    best = float("inf")
    for (ax, az), (bx, bz) in zip(road, road[1:]):
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz)))
        best = min(best, math.hypot(x - ax - dx * t, z - az - dz * t))
    return best


def junctions(level):
    """Every other bend of the route is a junction: (bend index, point, heading of the side road).
    tools/modelgen finds the same ones to put a barrier at their ends."""
    road = level["road"]
    return [(i, road[i], heading(road[i - 1], road[i])) for i in range(1, len(road) - 1) if i % 2 == 1]


def bounds(road, margin):
    xs, zs = [p[0] for p in road], [p[1] for p in road]
    return (min(xs) - margin, max(xs) + margin, min(zs) - margin, max(zs) + margin)


def field_objects(level):
    x0, x1, z0, z1 = bounds(level["road"], 300)
    cx, cz, sx, sz = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    ground = {"name": "ground", "tag": "ground", "position": [r(cx), 0.5, r(cz)], "scale": [r(sx), 3, r(sz)],
              "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1, 1, 1]}}]}
    field = box("Field", (cx, -1.0, cz), (sx, 2, sz), 0, look(level)["field"])
    # Nothing lies under the ground for it to shade, and leaving it out of the sun's depth map
    # spares a whole map of depth each frame.
    field["components"][0]["fields"]["castShadows"] = False
    return [field, ground]


def look(level):
    return LOOKS[level["theme"]]


def scenery(n):
    return {"name": "Scenery", "components": [{"type": "ModelRenderer", "fields": {"model": f"Models/Levels/Level{n}"}}]}


def model(name, path, position, yaw=0.0):
    return {"name": name, "position": [r(c) for c in position], "rotation": [0, r(yaw), 0],
            "components": [{"type": "ModelRenderer", "fields": {"model": path}}]}


def street_lights(level):
    """Point lights in the lamp heads of a level that needs them after dark."""
    lk = look(level)
    if "lamps" not in lk:
        return []
    h, w, road = level["height"], level["width"], level["road"]
    total = sum(math.dist(a, b) for a, b in zip(road, road[1:]))
    out, d, k = [], FIRST_LAMP, 0
    while d < total - 6:
        (x, z), yaw = point_at(road, d)
        side = 1 if k % 2 else -1
        off = side * (w / 2 - 1.2)
        c, s_ = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        foot = side * (w / 2 + 1.0)
        if distance_to_road(road, x + foot * c, z - foot * s_) < w / 2 + LAMP_CLEARANCE:
            d += lk["lamps"]
            k += 1
            continue
        out.append({"name": f"StreetLight{k}", "position": [r(x + off * c), r(h + 6.0), r(z - off * s_)],
                    "components": [{"type": "Light", "fields": {"type": "Point", "color": "#ffd9a0",
                                                                "intensity": 2.4, "range": 22}}]})
        d += lk["lamps"]
        k += 1
    return out


def site(level, w):
    (x, z), yaw = point_at(level["road"], level["site"])
    h = level["height"]
    children = [zone("collide1", -3, w), zone("collide2", 3, w),
                # The crashed car on one side of the road, the injured on their stretchers on the other.
                model("Accident", "Models/World/AccidentScene", (-(w / 2 + 2.8), 0, 0)),
                model("Injured", "Models/World/Stretchers", (w / 2 + 2.8, 0, 0), 180),
                # Marks the spot from afar, above the road between the two zones.
                model("Beacon", "Models/World/SiteMarker", (0, 6, 0))]
    return {"name": "RescueSite", "position": [r(x), h, r(z)], "rotation": [0, r(yaw), 0], "children": children}


def destination(level, w):
    (x, z), yaw = point_at(level["road"], level["destination"])
    h = level["height"]
    # The gantry the drive ends under: a red beam on two posts at the edges of the deck.
    posts = [box(f"GatePost{side}", (x * (w / 2 + 0.3), 2.9, 0), (0.35, 5.8, 0.35), 0, POST, False)
             for side, x in (("Left", -1), ("Right", 1))]
    children = [zone("collide1", -3, w), zone("collide2", 3, w),
                box("Gate", (0, 5.5, 0), (w + 1, 0.6, 0.6), 0, CROSS, False)] + posts
    return {"name": "finaldestination", "active": False, "position": [r(x), h, r(z)], "rotation": [0, r(yaw), 0],
            "children": children}


def hospital(level, w):
    """Stands from the start, so the player sees where the drive ends."""
    (x, z), yaw = point_at(level["road"], level["destination"])
    c, s_ = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    off = w / 2 + 0.6
    return model("Hospital", "Models/World/Hospital", (x + off * c, level["height"], z - off * s_), yaw)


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
    lk = look(level)
    colour, intensity, rotation = lk["sun"]
    fog = lk["fog"]
    children = [spawn(level), intro(level), route(level),
                {"name": "Road", "children": road_objects(level)},
                {"name": "Field", "children": field_objects(level)},
                scenery(n), site(level, w), destination(level, w), hospital(level, w),
                {"name": "Sun", "rotation": rotation,
                 "components": [{"type": "Light", "fields": {"type": "Directional", "color": colour,
                                                             "intensity": intensity}}]}]
    children += street_lights(level)
    return {"name": f"Level{n}",
            "components": [{"type": "LevelLook", "fields": {
                "sky": lk["sky"], "fog": lk.get("fogColor", lk["sky"]), "fogStart": fog[0], "fogEnd": fog[1],
                "headlamps": lk.get("headlamps", 0)}}],
            "children": children}


# Where each shop vehicle's wheels are drawn (tools/modelgen/Vehicles.h): radius, track half
# width, front and rear axle. The physics wheels sit on the same spots.
WHEELS = {0: (0.38, 0.86, 1.75, -1.7), 1: (0.34, 0.8, 1.45, -1.45), 2: (0.5, 0.88, 1.45, -1.45),
          3: (0.45, 0.92, 1.9, -1.5), 4: (0.37, 0.83, 1.5, -1.5), 5: (0.38, 0.88, 1.85, -1.8)}
SUSPENSION = 0.4


def vehicle_template(entry):
    k = entry["id"]
    radius, x, front, rear = WHEELS[k]
    top = radius + SUSPENSION
    # How it drives: mass for the body, the rest (acceleration, top speed, grip) for the kit.
    drive = dict(entry.get("drive", {}))
    mass = drive.pop("mass", 1500)
    return {
        "name": f"Vehicle{k}", "active": False,
        "components": [
            {"type": "Rigidbody", "fields": {"mass": mass, "drag": 0.05, "angularDrag": 0.6}},
            {"type": "BoxCollider", "fields": {"size": [1.8, 1.5, 4.2], "center": [0, 1.25, 0]}},
            {"type": "VehicleController", "fields": {
                "wheelPositions": [[-x, top, front], [x, top, front], [-x, top, rear], [x, top, rear]],
                "wheelRadius": radius, "suspensionRestLength": SUSPENSION, "centerOfMass": [0, 0.55, 0], **drive}},
            {"type": "VehicleHudInput"},
            {"type": "VehicleSounds"},
            {"type": "collisionscript"},
            {"type": "ModelRenderer", "fields": {"model": f"Models/Vehicles/Vehicle{k}"}},
            {"type": "BeaconFlash"}],
        # Where the level is dark: lights the road ahead, and a glow above the tail lights lets the
        # player see their own vehicle from the follow camera instead of a black shape.
        "children": [{"name": "HeadlampLight", "position": [0, 1.2, 8],
                      "components": [{"type": "Light", "fields": {"type": "Point", "color": "#fff3d6",
                                                                  "intensity": 0, "range": 16}},
                                     {"type": "Headlamps"}]},
                     {"name": "TailGlow", "position": [0, 3.4, -4.6],
                      "components": [{"type": "Light", "fields": {"type": "Point", "color": "#ffe2c4",
                                                                  "intensity": 0, "range": 8}},
                                     {"type": "Headlamps"}]}]}


def kit_cam(count):
    sites = [f"Levels/Level{n}/RescueSite" for n in range(1, count + 1)]
    return {"name": "KitCam", "tag": "MainCamera", "active": False,
            "components": [{"type": "Camera", "fields": {"fieldOfView": 60}},
                           {"type": "FollowCamera", "fields": {"distance": 9, "height": 3.8, "lookHeight": 1.4}}],
            # Floating a few metres ahead of the vehicle and above its roof, in the camera's view.
            "children": [{"name": "GuideArrow", "position": [0, 2.8, 14],
                          "components": [{"type": "NewBehaviourScript", "fields": {"target": sites}}],
                          "children": [{"name": "Arrow", "scale": 1.1,
                                        "components": [{"type": "ModelRenderer",
                                                        "fields": {"model": "Models/World/GuideArrow"}},
                                                       {"type": "GuideArrowFacing"}]}]}]}


def kit_canvas():
    def label(name, anchor_min, anchor_max, size, text, colour):
        return {"name": name, "rect": {"anchorMin": anchor_min, "anchorMax": anchor_max,
                                       "offsetMin": [0, 0], "offsetMax": [0, 0]},
                "components": [{"type": "Text", "fields": {"text": text, "fontSize": size, "bold": True,
                                                           "alignment": "MiddleCenter", "color": colour,
                                                           "raycastTarget": False}}]}

    # The speed, and beside it the gear on a yellow chip, so the lone digit reads as a gear.
    chip = {"name": "GearChip", "rect": {"anchorMin": [0.74, 0.16], "anchorMax": [0.95, 0.84],
                                         "offsetMin": [0, 0], "offsetMax": [0, 0]},
            "components": [{"type": "Image", "fields": {"color": "#ffcf4a", "raycastTarget": False}}],
            "children": [label("Gear", [0, 0], [1, 1], 40, "N", "#1b2a4a")]}
    dash = {"name": "Dash", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                     "anchoredPosition": [0, 24], "sizeDelta": [340, 116]},
            "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.45], "raycastTarget": False}}],
            "children": [label("Speed", [0, 0], [0.74, 1], 54, "0 km/h", "#ffffff"), chip]}
    return {"name": "KitCanvas",
            "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1920, 1080]},
            "components": [{"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": -1}},
                           {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                                "referenceResolution": [1920, 1080],
                                                                "matchWidthOrHeight": 1}},
                           {"type": "KitCanvas", "fields": {"speedText": "Dash/Speed", "gearText": "Dash/GearChip/Gear"}}],
            "children": [dash]}


def find_named(objects, name):
    for obj in objects:
        if obj.get("name") == name:
            return obj
    raise SystemExit(f"build_content: no object named {name}")


def component(obj, type_name):
    for c in obj.get("components", []):
        if c["type"] == type_name:
            return c
    raise SystemExit(f"build_content: {obj.get('name')} has no {type_name}")


def game_scene(scene, count):
    """GameScene with one inactive instance of each level and the controller's lists to match."""
    numbers = range(1, count + 1)
    find_named(scene["objects"], "Levels")["children"] = [
        {"template": f"Levels/Level{n}", "name": f"Level{n}", "active": False} for n in numbers]
    fields = component(find_named(scene["objects"], "GameController"), "GameController")["fields"]
    fields["arraylevel"] = [f"Levels/Level{n}" for n in numbers]
    fields["arraylevelpostion"] = [f"Levels/Level{n}/Spawn" for n in numbers]
    fields["scene"] = [f"Levels/Level{n}/Intro" for n in numbers]
    return scene


def whole(v):
    return int(v) if float(v).is_integer() else r(v)


def level_button(n, slot):
    # The lock overlay shows the number too, so a page of locked levels still says which is which.
    number = {"Text": {"text": str(n)}}
    return {"template": "UI/Widgets/LevelButton", "name": f"Level{n}",
            "rect": {"anchoredPosition": [whole((slot - (LEVELS_PER_PAGE - 1) / 2) * BUTTON_SPACING), 0]},
            "overrides": {".": {"Button": {"onClick": [
                              {"target": "..", "component": "LevelPanel", "op": "GetClickLevelID", "arg": n}]}},
                          "Face/Number": number, "Lock/Number": number}}


def page_dots(page, pages):
    def dot(i):
        return {"name": f"Dot{i + 1}",
                "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [22, 22],
                         "anchoredPosition": [whole((i - (pages - 1) / 2) * DOT_SPACING), 0]},
                "components": [{"type": "Image", "fields": {"color": "#ff8a2a" if i == page else "#d8d0c0",
                                                            "raycastTarget": False}}]}
    return {"name": "PageDots",
            "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [DOT_SPACING * pages, 22],
                     "anchoredPosition": [0, 48]},
            "children": [dot(i) for i in range(pages)]}


def level_panel(panel, count):
    """The level select: its pages of level buttons (the first page shown) and the panel's lists."""
    pages = math.ceil(count / LEVELS_PER_PAGE)
    body = find_named(find_named(find_named(panel["children"], "Form")["children"], "Window")["children"], "Body")
    kept = [child for child in body["children"] if not child["name"].startswith("Page")]
    generated = []
    for page in range(pages):
        first = page * LEVELS_PER_PAGE + 1
        buttons = [level_button(n, n - first) for n in range(first, min(count, first + LEVELS_PER_PAGE - 1) + 1)]
        generated.append({"name": f"Page{page + 1}", "active": page == 0,
                          "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [0, 190], "offsetMax": [0, 0]},
                          "children": buttons + [page_dots(page, pages)]})
    body["children"] = generated + kept
    fields = component(panel, "LevelPanel")["fields"]
    fields["levelButtons"] = [f"Form/Window/Body/Page{(n - 1) // LEVELS_PER_PAGE + 1}/Level{n}"
                              for n in range(1, count + 1)]
    fields["pages"] = [f"Form/Window/Body/Page{page + 1}" for page in range(pages)]
    return panel


def time_limit(n, level):
    limit = level.get("timeLimit")
    if isinstance(limit, bool) or not isinstance(limit, (int, float)) or limit <= 0:
        raise SystemExit(f"build_content: level {n} in levels.json needs a \"timeLimit\" in seconds above 0")
    return limit


def cpp_float(v):
    return f"{whole(v)}" if float(v).is_integer() else f"{r(v)}f"


def level_table_header(levels):
    limits = ", ".join(cpp_float(time_limit(n, level)) for n, level in enumerate(levels, start=1))
    return ("#pragma once\n"
            "// Written by tools/levels/build_content.py from tools/levels/levels.json; edit that instead.\n"
            "#include <array>\n\n"
            "namespace game::LevelRun {\n\n"
            f"inline constexpr int kLevelCount = {len(levels)};\n\n"
            "// Seconds of game time from the level scene's load; index i belongs to level i + 1.\n"
            f"inline constexpr std::array<float, kLevelCount> kTimeLimits = {{{limits}}};\n\n"
            "}  // namespace game::LevelRun\n")


def compact(template):
    return json.dumps(template, ensure_ascii=False, separators=(",", ":")) + "\n"


def outputs():
    """Every file this script owns, with the text it should hold."""
    levels = json.loads((HERE / "levels.json").read_text())["levels"]
    count = len(levels)
    out = {ASSETS / f"Level{n}.json": compact(level_template(n, level)) for n, level in enumerate(levels, start=1)}
    for entry in json.loads((ROOT / "Data" / "Vehicles.json").read_text())["vehicles"]:
        out[ROOT / "Vehicles" / f"Vehicle{entry['id']}.json"] = compact(vehicle_template(entry))
    out[ROOT / "Vehicles" / "KitCam.json"] = compact(kit_cam(count))
    out[ROOT / "Vehicles" / "KitCanvas.json"] = compact(kit_canvas())
    scene = ROOT / "Scenes" / "GameScene.json"
    out[scene] = jsonstyle.dumps(game_scene(json.loads(scene.read_text()), count))
    panel = ROOT / "UI" / "LevelPanel.json"
    out[panel] = jsonstyle.dumps(level_panel(json.loads(panel.read_text()), count))
    out[REPO / "game" / "level" / "LevelTable.h"] = level_table_header(levels)
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, text in outputs().items():
        if path.exists() and path.read_text() == text:
            continue
        if check:
            stale.append(path.relative_to(REPO))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    if stale:
        print("build_content: out of date with tools/levels/levels.json (run python3 tools/levels/build_content.py):")
        for path in stale:
            print(f"  {path}")
        sys.exit(1)


if __name__ == "__main__":
    main()
