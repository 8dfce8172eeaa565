#!/usr/bin/env python3
"""Prints which folders of src/ include which, and fails (status 1) on a circle among them.

Usage: tools/include_graph.py [SRC_DIR]   (default: the src/ beside this tools/ folder)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)


def folder_graph(src):
    graph = {}
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        edges = graph.setdefault(folder, {})
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    for target in INCLUDE.findall(f.read()):
                        if target != folder:
                            edges.setdefault(target, []).append(name)
    return graph


def find_circle(graph):
    """A list of folders that closes a circle, or None."""
    state = {}  # folder -> 1 while on the current path, 2 when done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    graph = folder_graph(src)
    for folder, edges in sorted(graph.items()):
        print(f"{folder} -> {' '.join(sorted(edges)) or '(nothing)'}")
    circle = find_circle(graph)
    if circle:
        print("circle: " + " -> ".join(circle), file=sys.stderr)
        for a, b in zip(circle, circle[1:]):
            print(f"  {a} -> {b}: {', '.join(sorted(set(graph[a][b])))}", file=sys.stderr)
        return 1
    print("no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
