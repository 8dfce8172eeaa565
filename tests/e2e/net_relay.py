#!/usr/bin/env python3
"""A UDP relay between two game processes that makes the link worse: latency, jitter, loss,
duplication (and the reordering that jitter brings). Every datagram's fate comes from a seeded
generator. The joiner connects to the relay's port; the relay forwards to the host and back.

    net_relay.py LISTEN_PORT HOST_PORT [--delay MS] [--jitter MS] [--loss PCT] [--dup PCT] [--seed N]

It prints "relay ready" once listening and, when it ends (SIGTERM), one line of counts.
"""
import argparse
import heapq
import random
import select
import signal
import socket
import sys
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("listen_port", type=int)
    ap.add_argument("host_port", type=int)
    ap.add_argument("--delay", type=float, default=50.0, help="one way, ms")
    ap.add_argument("--jitter", type=float, default=10.0, help="one way, ± ms")
    ap.add_argument("--loss", type=float, default=2.0, help="percent")
    ap.add_argument("--dup", type=float, default=2.0, help="percent")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    outside = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    outside.bind(("127.0.0.1", a.listen_port))
    inside = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)  # towards the host
    inside.bind(("127.0.0.1", 0))
    host = ("127.0.0.1", a.host_port)
    client = None
    queue = []  # (due time, order, socket, bytes, address)
    order = 0
    counts = {"in": 0, "lost": 0, "doubled": 0}
    running = [True]
    signal.signal(signal.SIGTERM, lambda *_: running.__setitem__(0, False))
    print("relay ready", flush=True)

    def schedule(sock, data, to):
        nonlocal order
        counts["in"] += 1
        if rng.random() * 100 < a.loss:
            counts["lost"] += 1
            return
        copies = 2 if rng.random() * 100 < a.dup else 1
        counts["doubled"] += copies - 1
        for _ in range(copies):
            due = time.monotonic() + max(0.0, a.delay + rng.uniform(-a.jitter, a.jitter)) / 1000
            heapq.heappush(queue, (due, order, sock, data, to))
            order += 1

    while running[0]:
        wait = 0.05
        if queue:
            wait = max(0.0, min(wait, queue[0][0] - time.monotonic()))
        try:
            ready, _, _ = select.select([outside, inside], [], [], wait)
        except InterruptedError:
            continue
        for s in ready:
            try:
                data, src = s.recvfrom(65536)
            except OSError:
                continue
            if s is outside:
                client = src
                schedule(inside, data, host)
            elif client:
                schedule(outside, data, client)
        now = time.monotonic()
        while queue and queue[0][0] <= now:
            _, _, sock, data, to = heapq.heappop(queue)
            try:
                sock.sendto(data, to)
            except OSError:
                pass
    print("relay: %(in)d datagrams, %(lost)d lost, %(doubled)d doubled" % counts, flush=True)


if __name__ == "__main__":
    sys.exit(main())
