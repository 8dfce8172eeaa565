// A link between two sessions in one process, over a wire that delays, jitters, drops, duplicates
// and reorders datagrams, all decided by a seeded generator so that a failing run repeats exactly.
// The reliable channel arrives always and in order, a lost try costing one round trip more.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include "net/net.h"

struct FakeConditions {
    uint32_t one_way_ms = 0;  // half the round trip
    uint32_t jitter_ms = 0;   // each datagram: one_way ± jitter
    int loss_pct = 0;         // unreliable datagrams dropped, reliable ones sent again
    int dup_pct = 0;          // unreliable datagrams that arrive twice
};

struct FakeWire {
    struct InFlight {
        uint32_t at_ms;
        uint64_t order;  // sends at the same moment keep their order
        int channel;
        std::vector<uint8_t> bytes;
    };
    FakeConditions c;
    uint64_t rng;
    uint64_t sent = 0;
    bool connected = false;  // both ends are up
    bool cut = false;        // everything is lost from now on, silently
    bool closed[2] = {false, false};
    uint32_t now_ms[2] = {0, 0};
    uint32_t last_reliable[2] = {0, 0};
    uint32_t bytes[2] = {0, 0};      // sent by each side
    uint32_t datagrams[2] = {0, 0};
    uint32_t closed_at[2] = {0, 0};  // the goodbye arrives after what was sent before it
    std::vector<InFlight> flight[2];  // towards side 0, towards side 1

    FakeWire(const FakeConditions &cond, uint64_t seed) : c(cond), rng(seed * 2654435761u + 1) {}

    uint32_t next() {  // xorshift64
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return static_cast<uint32_t>(rng >> 11);
    }
    bool chance(int pct) { return static_cast<int>(next() % 100) < pct; }
    uint32_t delay() {
        const uint32_t span = 2 * c.jitter_ms + 1;
        return c.one_way_ms - c.jitter_ms + next() % span;
    }

    void put(int to, int channel, const uint8_t *p, size_t n, uint32_t now) {
        bytes[1 - to] += static_cast<uint32_t>(n);
        datagrams[1 - to] += 1;
        if (cut) return;
        InFlight d = {0, sent++, channel, std::vector<uint8_t>(p, p + n)};
        if (channel == net_reliable) {
            uint32_t at = now + delay();
            while (chance(c.loss_pct)) at += 2 * c.one_way_ms + 20;  // the retry after a round trip
            at = std::max(at, last_reliable[to]);                    // in order
            last_reliable[to] = at;
            d.at_ms = at;
            flight[to].push_back(d);
            return;
        }
        if (chance(c.loss_pct)) return;
        d.at_ms = now + delay();
        flight[to].push_back(d);
        if (chance(c.dup_pct)) {
            d.at_ms = now + delay();
            d.order = sent++;
            flight[to].push_back(d);
        }
    }

    // The first datagram due at `now` for side `to`, in arrival order.
    bool take(int to, uint32_t now, InFlight *out) {
        auto &f = flight[to];
        auto best = f.end();
        for (auto it = f.begin(); it != f.end(); ++it)
            if (it->at_ms <= now && (best == f.end() || it->at_ms < best->at_ms ||
                                     (it->at_ms == best->at_ms && it->order < best->order)))
                best = it;
        if (best == f.end()) return false;
        *out = std::move(*best);
        f.erase(best);
        return true;
    }
};

struct FakeLink : NetLink {
    FakeWire *w;
    int side;
    FakeLink(FakeWire *wire, int s) : w(wire), side(s) {}

    void service(uint32_t now_ms) override { w->now_ms[side] = now_ms; }
    int up() override { return w->connected; }
    int down() override { return w->closed[1 - side] && w->now_ms[side] >= w->closed_at[1 - side]; }
    int send(int channel, const uint8_t *p, size_t n) override {
        if (!w->connected || w->closed[side]) return 0;
        w->put(1 - side, channel, p, n, w->now_ms[side]);
        return 1;
    }
    int receive(int *channel, uint8_t *buf, size_t cap, size_t *n) override {
        FakeWire::InFlight d;
        while (w->take(side, w->now_ms[side], &d)) {
            if (d.bytes.size() > cap) continue;
            *channel = d.channel;
            if (!d.bytes.empty()) memcpy(buf, d.bytes.data(), d.bytes.size());
            *n = d.bytes.size();
            return 1;
        }
        return 0;
    }
    void close() override {
        w->closed[side] = true;
        w->closed_at[side] = std::max(w->now_ms[side] + w->c.one_way_ms, w->last_reliable[1 - side]);
    }
    uint32_t bytes_sent() override { return w->bytes[side]; }
};
