// The exchange between two machines over a fake link: agreement, lockstep under a bad link, state
// checks, and every way a match ends.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "net/net.h"
#include "support/fake_link.h"

namespace {

NetHello hello(const char *dataset = "gf320", uint32_t sum = 0x1234ABCD) {
    NetHello h;
    memset(&h, 0, sizeof h);
    h.protocol = net_protocol_version;
    strcpy(h.version, "1.0.0");
    snprintf(h.dataset, sizeof h.dataset, "%s", dataset);
    h.dataset_sum = sum;
    h.options = NetOptions{5, 1, 0, 1};
    return h;
}

// Two machines on one wire, sharing a clock in milliseconds. Side 0 hosts.
struct Pair {
    FakeWire wire;
    FakeLink link0, link1;
    NetSession host, join;
    uint32_t now = 0;

    Pair(const FakeConditions &c, uint64_t seed, const NetHello &h0 = hello(), const NetHello &h1 = hello())
        : wire(c, seed), link0(&wire, 0), link1(&wire, 1) {
        net_session_init(&host, &link0, role_host, h0, now);
        net_session_init(&join, &link1, role_join, h1, now);
        wire.connected = true;
    }
    void tick() {
        now++;
        net_poll(&host, now);
        net_poll(&join, now);
    }
    template <class Pred>
    bool run_until(Pred done, uint32_t limit_ms) {
        const uint32_t until = now + limit_ms;
        while (!done() && now < until) tick();
        return done();
    }
    // Agreement and the first game's start, as the menus do it.
    void start(uint32_t seed = 77) {
        ASSERT_TRUE(run_until([&] { return host.state == ns_ready && join.state == ns_ready; }, 3000));
        net_start_game(&host, seed, now);
        ASSERT_TRUE(run_until([&] { return join.start_pending != 0; }, 3000));
        ASSERT_TRUE(net_take_start(&host));
        ASSERT_TRUE(net_take_start(&join));
    }
};

FakeConditions test_link() {  // the figures the game must play well under
    FakeConditions c;
    c.one_way_ms = 50;
    c.jitter_ms = 10;  // ±20 on the round trip
    c.loss_pct = 2;
    c.dup_pct = 2;
    return c;
}

TEST(NetSession, AgreementCarriesTheHostsGameToTheJoiner) {
    NetHello h1 = hello();
    h1.options = NetOptions{6, 9, 1, 0};  // the joiner's own options give way
    Pair p(test_link(), 1, hello(), h1);
    p.start(0xABCDEF);
    EXPECT_EQ(p.join.seed, 0xABCDEFu);
    EXPECT_EQ(p.join.game, 1);
    EXPECT_EQ(p.join.delay, p.host.delay);
    EXPECT_EQ(p.join.options.piecetypes, 5);
    EXPECT_EQ(p.join.options.startinglevel, 1);
    EXPECT_EQ(p.join.options.dbackground, 1);
    // 100 ms round trip with jitter, measured by sessions that read the link every millisecond
    // (a game reads it once a turn, which makes the measure longer).
    EXPECT_EQ(p.host.delay, 3);
    EXPECT_EQ(p.join.state, ns_playing);
}

TEST(NetSession, DelayFollowsTheRoundTrip) {
    const struct {
        uint32_t rtt;
        int delay;
    } cases[] = {{0, 2}, {1, 2}, {60, 2}, {61, 3}, {100, 3}, {125, 4}, {140, 4}, {141, 5}, {300, 8}, {5000, net_delay_max}};
    for (const auto &c : cases) EXPECT_EQ(net_delay_for_rtt(c.rtt), c.delay) << c.rtt << " ms";
}

TEST(NetSession, DifferencesRefuseBothSidesWithOneLine) {
    struct Case {
        const char *what;
        NetHello joiner;
        const char *host_line, *join_line;
    };
    NetHello version = hello(), protocol = hello();
    strcpy(version.version, "1.0.1");
    protocol.protocol = net_protocol_version + 1;
    const Case cases[] = {
        {"data set name", hello("other"), "Data set differs: gf320 here, other there",
         "Data set differs: other here, gf320 there"},
        {"data set files", hello("gf320", 0x99), "Data set gf320 differs: checksum 1234abcd here, 00000099 there",
         "Data set gf320 differs: checksum 00000099 here, 1234abcd there"},
        {"game version", version, "Game version differs: 1.0.0 here, 1.0.1 there",
         "Game version differs: 1.0.1 here, 1.0.0 there"},
        {"protocol", protocol, "Network protocol differs: 1 here, 2 there", "Network protocol differs: 2 here, 1 there"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Pair p(test_link(), 2, hello(), c.joiner);
        EXPECT_TRUE(p.run_until([&] { return p.host.state == ns_ended && p.join.state == ns_ended; }, 3000));
        EXPECT_EQ(p.host.end_reason, end_refused);
        EXPECT_EQ(p.join.end_reason, end_refused);
        EXPECT_EQ(p.host.end_line, c.host_line);
        EXPECT_EQ(p.join.end_line, c.join_line);
    }
}

// Both sides play turns on their own 20 ms clocks, each turn only once the other's record for it
// is in. Each record says who made it and for which turn, so a lost, doubled or misplaced record
// shows. Returns the longest stall of each turn, in ms, over both sides.
struct Lockstep {
    Pair &p;
    struct Side {
        NetSession *s;
        int id;
        uint32_t turn = 0, due_ms = 0, waiting_since = 0;
        bool made = false;
    } side[2];
    std::vector<uint32_t> stalls;
    int wrong = 0;

    explicit Lockstep(Pair &pair) : p(pair), side{{&pair.host, 0}, {&pair.join, 1}} {
        side[0].due_ms = p.host.start_at_ms;
        side[1].due_ms = p.join.start_at_ms;
    }
    static NetRecord record(int id, uint32_t turn) {
        NetRecord r = {};
        r.len = static_cast<uint8_t>(turn % 7 == 0 ? 1 + turn % 3 : 0);  // mostly quiet, as in play
        for (int k = 0; k < r.len; k++) r.bytes[k] = static_cast<uint8_t>(id * 100 + turn + k);
        return r;
    }
    static bool same(const NetRecord &a, const NetRecord &b) {
        return a.len == b.len && memcmp(a.bytes, b.bytes, a.len) == 0;
    }
    // mess: a function of the turn that makes one side's check differ.
    template <class Check>
    void step(Side &me, Check check) {
        if (p.now < me.due_ms || me.s->state != ns_playing) return;
        if (!me.made) {
            net_put_local(me.s, record(me.id, me.turn + me.s->delay));
            me.made = true;
            me.waiting_since = p.now;
        }
        if (!net_remote_ready(me.s, me.turn)) return;
        const NetRecord &theirs = net_remote(me.s, me.turn);
        const NetRecord expected = me.turn < static_cast<uint32_t>(me.s->delay) ? NetRecord{} : record(1 - me.id, me.turn);
        if (!same(theirs, expected)) wrong++;
        stalls.push_back(p.now - me.waiting_since);
        net_put_check(me.s, me.turn, check(me.id, me.turn));
        me.turn++;
        me.made = false;
        // A machine that had to wait starts its clock again rather than race to catch up.
        me.due_ms = std::max(me.due_ms + 20, p.now);
    }
    template <class Check>
    void play(uint32_t turns, Check check) {
        while ((side[0].turn < turns || side[1].turn < turns) && p.host.state == ns_playing &&
               p.join.state == ns_playing && p.now < 1000000) {
            p.tick();
            for (Side &s : side) step(s, check);
        }
    }
    void play(uint32_t turns) {
        play(turns, [](int, uint32_t t) { return t * 2654435761u; });
    }
};

TEST(NetSession, LockstepOverABadLinkLosesNothingAndRarelyStalls) {
    for (uint64_t seed : {3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Pair p(test_link(), seed);
        p.start();
        Lockstep l(p);
        l.play(3000);  // a minute of play
        ASSERT_EQ(p.host.state, ns_playing) << p.host.end_line;
        ASSERT_EQ(p.join.state, ns_playing) << p.join.end_line;
        EXPECT_EQ(l.wrong, 0);
        std::vector<uint32_t> s = l.stalls;
        std::sort(s.begin(), s.end());
        const uint32_t p95 = s[s.size() * 95 / 100];
        EXPECT_LE(p95, 40u) << "a stall longer than two turns in more than 5 % of turns";
        // Each way, with ENet's 12 bytes a datagram on top: within 2 KB/s over the minute.
        for (int side = 0; side < 2; side++) {
            const uint32_t per_second = (p.wire.bytes[side] + 12 * p.wire.datagrams[side]) / 60;
            EXPECT_LT(per_second, 2048u) << "side " << side;
            RecordProperty(side ? "join_bytes_per_second" : "host_bytes_per_second", static_cast<int>(per_second));
        }
    }
}

TEST(NetSession, ChecksThatDifferEndBothGamesNamingTheTurn) {
    Pair p(test_link(), 6);
    p.start();
    Lockstep l(p);
    l.play(400, [](int id, uint32_t t) { return id == 1 && t >= 250 ? 1u : 2u; });
    EXPECT_TRUE(p.run_until([&] { return p.host.state == ns_ended && p.join.state == ns_ended; }, 2000));
    EXPECT_EQ(p.host.end_reason, end_desync);
    EXPECT_EQ(p.join.end_reason, end_desync);
    EXPECT_EQ(p.host.desync_turn, 250u);
    EXPECT_EQ(p.join.desync_turn, 250u);
    EXPECT_EQ(p.join.end_line, "The two games differ at turn 250");
}

TEST(NetSession, SilenceIsAConnectionLostWithinFiveSeconds) {
    Pair p(test_link(), 7);
    p.start();
    Lockstep l(p);
    l.play(100);
    p.wire.cut = true;  // the other machine vanished without a word
    const uint32_t cut_at = p.now;
    ASSERT_TRUE(p.run_until([&] { return p.join.state == ns_ended; }, 10000));
    EXPECT_EQ(p.join.end_reason, end_lost);
    EXPECT_EQ(p.join.end_line, "Connection lost");
    EXPECT_GT(p.now - cut_at, net_silence_limit_ms - 200);  // the last datagrams were still on the way
    EXPECT_LE(p.now - cut_at, net_silence_limit_ms + 200);
}

TEST(NetSession, AClosedLinkIsLostAtOnceAndALeaveIsNamed) {
    {
        Pair p(test_link(), 8);
        p.start();
        p.link0.close();  // crashed: the transport saw the other side go
        EXPECT_TRUE(p.run_until([&] { return p.join.state == ns_ended; }, 200));
        EXPECT_EQ(p.join.end_reason, end_lost);
    }
    {
        Pair p(test_link(), 9);
        p.start();
        net_leave(&p.join);
        EXPECT_EQ(p.join.state, ns_ended);
        EXPECT_TRUE(p.run_until([&] { return p.host.state == ns_ended; }, 2000));
        EXPECT_EQ(p.host.end_reason, end_left);
        EXPECT_EQ(p.host.end_line, "The other player left");
    }
}

TEST(NetSession, ConnectingGivesUpAfterTenSecondsAndEscapeAtOnce) {
    FakeWire wire(FakeConditions{}, 1);  // nobody at the other end: never connected
    FakeLink link(&wire, 1);
    NetSession s;
    net_session_init(&s, &link, role_join, hello(), 1000);
    net_poll(&s, 1000 + net_connect_limit_ms);
    EXPECT_EQ(s.state, ns_connecting);
    net_poll(&s, 1000 + net_connect_limit_ms + 1);
    EXPECT_EQ(s.state, ns_ended);
    EXPECT_EQ(s.end_reason, end_timeout);

    NetSession t;
    net_session_init(&t, &link, role_join, hello(), 0);
    net_poll(&t, 5);
    net_cancel(&t);
    EXPECT_EQ(t.end_reason, end_cancelled);
    net_poll(&t, net_connect_limit_ms * 2);  // nothing changes once ended
    EXPECT_EQ(t.end_reason, end_cancelled);

    NetSession host;  // a host waits for a player as long as its player likes
    net_session_init(&host, &link, role_host, hello(), 0);
    net_poll(&host, net_connect_limit_ms * 10);
    EXPECT_EQ(host.state, ns_connecting);
}

TEST(NetSession, AnotherGameStartsOnlyWhenBothAskAndOldInputsAreIgnored) {
    Pair p(test_link(), 10);
    p.start(1);
    Lockstep l(p);
    l.play(200);
    const uint32_t remote_before = p.host.remote_next;
    net_ask_rematch(&p.host);
    p.run_until([] { return false; }, 500);
    EXPECT_FALSE(net_can_start(&p.host)) << "one side asked";
    net_ask_rematch(&p.join);
    ASSERT_TRUE(p.run_until([&] { return net_can_start(&p.host) != 0; }, 2000));
    EXPECT_GE(p.host.remote_next, remote_before);
    net_start_game(&p.host, 2, p.now);
    ASSERT_TRUE(p.run_until([&] { return p.join.start_pending != 0; }, 2000));
    EXPECT_EQ(p.join.game, 2);
    EXPECT_EQ(p.join.seed, 2u);
    // Game 1's records still on the wire must not land in game 2.
    EXPECT_EQ(p.join.remote_next, static_cast<uint32_t>(p.join.delay));
    net_take_start(&p.host);
    net_take_start(&p.join);
    Lockstep again(p);
    again.play(300);
    EXPECT_EQ(again.wrong, 0);
    EXPECT_EQ(p.host.state, ns_playing);
}

TEST(NetSession, HostileInputsCannotReachBeyondTheHorizon) {
    Pair p(FakeConditions{}, 11);
    p.start();
    NetMessage m;
    memset(&m, 0, sizeof m);
    m.type = msg_inputs;
    m.inputs.game = static_cast<uint8_t>(p.join.game);
    m.inputs.first = static_cast<uint16_t>(p.join.remote_next + 1);  // past a gap: nothing taken
    m.inputs.count = 5;
    uint8_t buf[net_message_max];
    size_t n = net_encode(m, buf, sizeof buf);
    p.link0.send(net_unreliable, buf, n);
    m.inputs.ack = static_cast<uint16_t>(p.join.local_next + 500);  // records never made
    m.inputs.first = static_cast<uint16_t>(p.join.remote_next);
    m.inputs.count = 0;
    n = net_encode(m, buf, sizeof buf);
    p.link0.send(net_unreliable, buf, n);
    const uint32_t before = p.join.remote_next;
    p.tick();
    EXPECT_EQ(p.join.remote_next, before);
    EXPECT_LE(p.join.local_acked, p.join.local_next);
    const uint8_t junk[] = {msg_inputs, 1, 2, 3};
    p.link0.send(net_unreliable, junk, sizeof junk);
    p.tick();
    EXPECT_EQ(p.join.state, ns_playing);
}

}  // namespace
