#!/usr/bin/env python3
"""Fails when the game calls a host method that the host activity has no public one-String
method for. The calls are collected from the game's sources: every ClientIdeSystem::Control (or
dispatch routine) whose first argument is a literal name; a test flag of `true` adds the "Test"
prefix, and a flag that is not a literal counts both ways (a callback in the third place is no
flag)."""
import re
import sys
from pathlib import Path

CALL = re.compile(r'\b(?:Control|IS_HOST_CLIENT\w*|Is_HOST_RPK_YSVAL|ClientCell)\s*\(\s*"([A-Za-z_][A-Za-z0-9_]*)"')
METHOD = re.compile(r'public\s+void\s+([A-Za-z_][A-Za-z0-9_]*)\s*\(\s*(?:final\s+)?String\s+\w+\s*\)')


def arguments(text, start):
    """The top-level arguments of the call whose '(' is at text[start]."""
    depth, args, current, i, quote = 0, [], "", start, None
    while i < len(text):
        c = text[i]
        if quote:
            current += c
            if c == "\\":
                current += text[i + 1]
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            current += c
        elif c in "([{":
            depth += 1
            if depth > 1:
                current += c
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(current.strip())
                return args
            current += c
        elif c == "," and depth == 1:
            args.append(current.strip())
            current = ""
        else:
            current += c
        i += 1
    return args


def called_methods(game):
    names = {}
    for source in sorted(game.rglob("*.cpp")):
        if source.name == "ClientIdeSystem.cpp":
            continue  # the bridge itself, not a caller
        text = source.read_text(encoding="utf-8")
        for match in CALL.finditer(text):
            name = match.group(1)
            args = arguments(text, text.index("(", match.start()))
            flag = args[2] if len(args) >= 3 else "false"
            if "(" in flag or "[" in flag:
                flag = "false"  # a callback in third place: the overload has no test flag
            where = f"{source.relative_to(game.parent)}:{text.count(chr(10), 0, match.start()) + 1}"
            if flag != "true":
                names.setdefault(name, where)
            if flag != "false":
                names.setdefault("Test" + name, where)
    return names


def main():
    root = Path(sys.argv[1])
    activity = root / "android/app/src/main/java/org/siren/host/SirenHostActivity.java"
    offered = set(METHOD.findall(activity.read_text(encoding="utf-8")))
    called = called_methods(root / "game")
    # A scan that finds nothing proves nothing.
    for known in ("onReady", "onChannelInfo", "TestADShowVideo", "ADShowVideo", "CustomizeImg"):
        if known not in called:
            print(f"the scan of the game's calls missed {known}: the call pattern changed")
            return 1
    missing = sorted(set(called) - offered)
    for name in missing:
        print(f"{called[name]}: the game calls {name}, which {activity.name} has no public void {name}(String) for")
    print(f"{len(called)} host methods called, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
