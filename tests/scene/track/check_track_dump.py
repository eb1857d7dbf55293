#!/usr/bin/env python3
"""Checks the track in a headless state dump against the level plan and the placement rules.

Usage: check_track_dump.py DUMP.json [LEVEL]
LEVEL defaults to the "Level" preference stored in the dump (0 when absent).
Prints one line per fault and exits 1 when there is any, else prints a summary and exits 0.
"""

import json
import sys

PLAN = [
    [2, 0, 1, 3, 11],
    [1, 3, 0, 2, 10],
    [3, 2, 0, 1, 11],
    [0, 3, 0, 2, 10],
    [2, 1, 0, 3, 10],
]
RIDE_PIECE = ["BikeRoad(Clone)", "GlideRoad(Clone)", "SurfRoad(Clone)", "BoardRoad(Clone)"]
RIDE_GATE = ["Gate_Bike(Clone)", "Gate_Glide(Clone)", "Gate_Surf(Clone)", "Gate_Board(Clone)"]
END_GATE = {10: "Gate_Rifle(Clone)", 11: "Gate_Archer(Clone)"}
MONEY = "CoinRoadPreafab(Clone)"
PICKUP = "MoneyBundlePrefab(Clone)"
ROAD_PICKUPS = 6
BUNDLE = "MedalBundlePrefab(Clone)"
MEDAL = "MedalPrefab(Clone)"
ROCK = "Rock(Clone)"
LANE_X = {-4.0, 0.0, 4.0}
EPS = 1e-4

faults = []


def fault(text):
    faults.append(text)


def near(a, b):
    return all(abs(x - y) <= EPS for x, y in zip(a, b))


def layout(index):
    """'m' money, 'r' rocks, '.' nothing, for the placement on a piece."""
    if index == 66:
        return "."
    if index <= 13:
        free = {0, 12, 13}
    else:
        stretch = (index - 14) // 13
        first = 14 + 13 * stretch
        last = first + 12
        free = {first, first + 1, last} if stretch == 3 else {first, last - 1, last}
    if index in free:
        return "."
    return "m" if index % 2 else "r"


def expected_piece(index, row):
    if index <= 13:
        return "RunningRoad(Clone)"
    if index == 66:
        return "LevelEndRoad(Clone)"
    return RIDE_PIECE[row[(index - 14) // 13]]


def expected_gate(index, row):
    return {13: RIDE_GATE[row[0]], 26: RIDE_GATE[row[1]], 39: RIDE_GATE[row[2]],
            52: RIDE_GATE[row[3]], 65: END_GATE[row[4]]}.get(index)


def component(obj, type_name):
    for c in obj["components"]:
        if c["type"] == type_name:
            return c["fields"]
    return None


def colliders(obj):
    return [c for c in obj["components"] if c["type"].endswith("Collider")]


def check_road(road, children):
    pickups = [o for o in children.get(road["id"], []) if o["name"] == PICKUP]
    # A pickup a racer has already taken is gone from the dump; the rest stay in the road.
    if not pickups or len(pickups) > ROAD_PICKUPS:
        fault(f"{road['name']} #{road['id']}: {len(pickups)} money pickups, want 1 to {ROAD_PICKUPS}")
    for pickup in pickups:
        check_collider_kinds(pickup, children)


def check_collider_kinds(obj, children):
    name = obj["name"]
    if name == MONEY:
        check_road(obj, children)
        return
    cs = colliders(obj)
    triggers = [c for c in cs if c["fields"]["isTrigger"]]
    if not triggers:
        fault(f"{name} #{obj['id']}: no trigger volume")
    if name == PICKUP:
        boxes = [c for c in cs if c["type"] == "BoxCollider"]
        if len(boxes) != 1 or not boxes[0]["fields"]["includeInRaycasts"]:
            fault(f"{name} #{obj['id']}: needs exactly one box collider that rays hit")
        if any(c["fields"]["includeInRaycasts"] for c in triggers if c["type"] != "BoxCollider"):
            fault(f"{name} #{obj['id']}: its pickup trigger must be out of the ray casts")
        if any(c["type"] == "BoxCollider" for c in triggers):
            fault(f"{name} #{obj['id']}: the pickup trigger must not be the box the rivals remove")
    if name == ROCK:
        if obj["tag"] != "Obstacle":
            fault(f"{name} #{obj['id']}: tag {obj['tag']!r}, not 'Obstacle'")
        if not any(c["fields"]["includeInRaycasts"] for c in cs):
            fault(f"{name} #{obj['id']}: rays cannot see the rock")


def lane_of(piece_lanes, pos, same_depth=True):
    for i, lane in enumerate(piece_lanes):
        if abs(lane[0] - pos[0]) <= EPS and (not same_depth or abs(lane[2] - pos[2]) <= EPS):
            return i
    return None


def check_money(index, placed, lanes, medals):
    names = [o["name"] for o in placed]
    tag = f"piece {index}"
    if names in ([MONEY, MONEY], [MONEY, MONEY, BUNDLE]):
        used = [lane_of(lanes, o["position"]) for o in placed]
        if None in used or len(set(used)) != len(used):
            fault(f"{tag}: money pattern off the lanes or two on one lane: {used}")
        return 0 if len(names) == 2 else 1
    if names == [MONEY, MEDAL] * 3:
        for i in range(3):
            # Money bobs in height from its first frame, so only x and z are the placement.
            if lane_of([lanes[i]], placed[2 * i]["position"]) != 0:
                fault(f"{tag}: full row pickup {i} not on lane marker {i}")
            if not near(placed[2 * i + 1]["position"], medals[i]):
                fault(f"{tag}: medal {i} not on medal marker {i}")
        return 2
    fault(f"{tag}: no money pattern gives {names}")
    return None


def check_rocks(index, placed, lanes):
    tag = f"piece {index}"
    if [o["name"] for o in placed] != [ROCK, ROCK]:
        fault(f"{tag}: rock placement holds {[o['name'] for o in placed]}")
        return None
    for o in placed:
        if not any(abs(o["position"][0] - x) <= EPS for x in LANE_X):
            fault(f"{tag}: rock at x {o['position'][0]} is off the lane values")
    used = [lane_of(lanes, o["position"], same_depth=False) for o in placed]
    if None in used or used[0] == used[1]:
        fault(f"{tag}: rocks on lanes {used}")
        return None
    on_markers = all(near(o["position"], lanes[k]) for o, k in zip(placed, used))
    if on_markers:
        return 0
    depths = sorted(o["localPosition"][2] for o in placed)
    if not near(depths, [2.0, 10.0]):
        fault(f"{tag}: staggered rocks at local depths {depths}, not 2 and 10")
    return 1


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    dump = json.load(open(sys.argv[1]))
    objects = {o["id"]: o for o in dump["objects"]}
    children = {}
    for o in dump["objects"]:
        children.setdefault(o["parent"], []).append(o)
    stored = dump.get("preferences", {}).get("Level", {}).get("value", 0)
    level = int(sys.argv[2]) if len(sys.argv) > 2 else stored
    row = PLAN[level % 5]

    managers = [o for o in dump["objects"] if component(o, "RoadManager")]
    if len(managers) != 1:
        fault(f"{len(managers)} RoadManager objects, not 1")
        return report(level, row, {}, {}, 0)
    roads = component(managers[0], "RoadManager")
    if roads["level"] != level:
        fault(f"RoadManager.level {roads['level']}, stored level {level}")
    road_list = [ref["object"] for ref in roads["RoadList"]]
    if len(road_list) != 67:
        fault(f"RoadList holds {len(road_list)} pieces, not 67")

    money_seen, rocks_seen, total = {}, {}, 0
    previous_spawn = None
    for index, piece_id in enumerate(road_list):
        piece = objects[piece_id]
        road = component(piece, "Road")
        want = expected_piece(index, row)
        if piece["name"] != want:
            fault(f"piece {index}: {piece['name']}, want {want}")
        if piece["parent"] is not None:
            fault(f"piece {index}: has a parent")
        where = [0.0, 0.0, 8.0] if index == 0 else previous_spawn
        if not near(piece["position"], where):
            fault(f"piece {index}: at {piece['position']}, want {where}")
        previous_spawn = objects[road["SpawnPoint"]]["position"] if road and road["SpawnPoint"] else None
        if index == 66:
            placed = [o for o in children.get(piece_id, []) if o["name"].endswith("(Clone)")]
            if placed:
                fault(f"finish piece carries {[o['name'] for o in placed]}")
            continue
        lanes = [objects[i]["position"] for i in road["CoinPositions"][:3]]
        medals = [objects[i]["position"] for i in road["MedalPositionList"][:3]]
        if sorted(round(p[0], 3) for p in lanes) != [-4.0, 0.0, 4.0]:
            fault(f"piece {index}: lane markers at x {[p[0] for p in lanes]}")
        placed = [o for o in children.get(piece_id, []) if o["name"].endswith("(Clone)")]
        for o in placed:
            check_collider_kinds(o, children)
        gates = [o for o in placed if o["name"].startswith("Gate_")]
        others = [o for o in placed if not o["name"].startswith("Gate_")]
        total += len(placed)
        gate = expected_gate(index, row)
        if [g["name"] for g in gates] != ([gate] if gate else []):
            fault(f"piece {index}: gates {[g['name'] for g in gates]}, want {gate}")
        for g in gates:
            if not near(g["position"], objects[road["GatePositions"]]["position"]):
                fault(f"piece {index}: gate not at the gate marker")
        kind = layout(index)
        if kind == "m":
            p = check_money(index, others, lanes, medals)
            money_seen[p] = money_seen.get(p, 0) + 1
        elif kind == "r":
            p = check_rocks(index, others, lanes)
            rocks_seen[p] = rocks_seen.get(p, 0) + 1
        elif others:
            fault(f"piece {index}: should be empty, carries {[o['name'] for o in others]}")
    if not 107 <= total <= 211:
        fault(f"{total} placed objects, outside 107..211")
    return report(level, row, money_seen, rocks_seen, total)


def report(level, row, money_seen, rocks_seen, total):
    for f in faults:
        print("FAULT:", f)
    if faults:
        print(f"{len(faults)} fault(s)")
        return 1
    print(f"level {level}: row {row}; 67 pieces in order; {sum(money_seen.values())} money placements "
          f"(patterns {dict(sorted(money_seen.items()))}), {sum(rocks_seen.values())} rock placements "
          f"(patterns {dict(sorted(rocks_seen.items()))}), 5 gates; {total} placed objects")
    return 0


if __name__ == "__main__":
    sys.exit(main())
