// The network's own cost of a turn on one machine: its record out, the other's in, over ENet on
// the loopback, with the state check every few turns. Two sessions live in this one process.
#include <time.h>
#include <cstring>
#include "net/net.h"
#include "scenes.h"

static NetLink *links[2];
static NetSession sessions[2];
static uint32_t turns[2];

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000u + t.tv_nsec / 1000000);
}

static void both_poll(void) {
    for (NetSession &s : sessions) net_poll(&s, now_ms());
}

int net_scene(void) {
    uint16_t port = 0;
    for (uint16_t p = 41000; p < 41100 && !links[0]; p++)
        if ((links[0] = net_enet_listen(p))) port = p;
    if (!links[0] || !(links[1] = net_enet_connect("127.0.0.1", port))) return 0;
    NetHello h;
    memset(&h, 0, sizeof h);
    h.protocol = net_protocol_version;
    strcpy(h.version, "bench");
    strcpy(h.dataset, "gf320");
    h.options = NetOptions{5, 1, 0, 1};
    net_session_init(&sessions[0], links[0], role_host, h, now_ms());
    net_session_init(&sessions[1], links[1], role_join, h, now_ms());
    const uint32_t give_up = now_ms() + 5000;
    while (!net_can_start(&sessions[0]) && now_ms() < give_up) both_poll();
    if (!net_can_start(&sessions[0])) return 0;
    net_start_game(&sessions[0], 1, now_ms());
    while (!sessions[1].start_pending && now_ms() < give_up) both_poll();
    return sessions[1].start_pending;
}

// One turn of one side: a record with a key in it now and then, the messages that came, the check.
static void side_turn(int n) {
    NetSession &s = sessions[n];
    NetRecord r = {};
    if (turns[n] % 8 == 0) r.bytes[r.len++] = 3;
    net_put_local(&s, r);
    net_poll(&s, now_ms());
    if (turns[n] % net_check_every == 0) net_put_check(&s, turns[n], turns[n] * 2654435761u);
    turns[n]++;
}

void net_turn(void) { side_turn(0); }

// The other side's turn, and time for the datagrams to cross before the next measured turn.
void net_between(void) {
    side_turn(1);
    const uint32_t until = now_ms() + 2;
    while (now_ms() < until) net_poll(&sessions[1], now_ms());
}

void net_scene_done(void) {
    for (NetLink *&l : links) {
        if (l) l->close();
        delete l;
        l = nullptr;
    }
}
