// The exchange between two machines: agreement, round trip, each turn's records in lockstep, the
// state checks, and every way a match ends. Time comes in from the caller, so tests drive it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "net/net.h"

// Runs one two-player match as a state machine that moves from connecting through agreeing and
// ready to playing, and finishes in ended. net_poll drives it: it services the link, swaps hellos
// once the link is up, dispatches what arrives, then pings and resends. During play, net_put_local
// stores a record and net_send_inputs sends a batch from the oldest unacknowledged turn, while
// on_inputs accepts the peer's records strictly in turn order. State checks from both sides meet
// in one table and end the match when they differ. Each way out goes through end, after which the
// state no longer changes until net_session_init.
static void send_message(NetSession *s, int channel, const NetMessage &m) {
    uint8_t buf[net_message_max];
    const size_t n = net_encode(m, buf, sizeof buf);
    if (n) s->link->send(channel, buf, n);
}

static NetMessage message(int type) {
    NetMessage m;
    // Fields a caller leaves alone go out as zero; net_send_inputs relies on this for has_check
    // when no check is attached.
    memset(&m, 0, sizeof m);
    m.type = static_cast<uint8_t>(type);
    return m;
}

static void end(NetSession *s, int reason, const std::string &line) {
    // The first reason wins: a leave message or lost link noticed later cannot replace the line
    // already set.
    if (s->state == ns_ended) return;
    s->state = ns_ended;
    s->end_reason = reason;
    s->end_line = line;
}

// A new game: the first `delay` turns have no inputs on either side.
static void reset_records(NetSession *s) {
    memset(s->local, 0, sizeof s->local);
    memset(s->remote, 0, sizeof s->remote);
    // All three counters begin at the delay because the zeroed records stand for the turns before
    // it. With a delay of 3, net_remote_ready holds at once for turns 0, 1 and 2, and the first
    // net_put_local fills turn 3.
    s->local_next = s->local_acked = s->remote_next = static_cast<uint32_t>(s->delay);
    memset(s->checks, 0, sizeof s->checks);
    // UINT32_MAX marks a slot that no check has claimed; check_slot sees the mismatch and clears
    // it on first use.
    for (NetCheck &c : s->checks) c.turn = UINT32_MAX;
    s->check_sends_left = 0;
    s->last_check_turn = 0;
    s->rematch_mine = s->rematch_theirs = 0;
    s->peer_paused = 0;
}

void net_session_init(NetSession *s, NetLink *link, int role, const NetHello &hello, uint32_t now_ms) {
    s->link = link;
    s->role = role;
    s->state = ns_connecting;
    s->end_reason = end_none;
    s->end_line.clear();
    s->began_ms = s->heard_ms = now_ms;
    s->mine = hello;
    memset(&s->theirs, 0, sizeof s->theirs);
    s->options = hello.options;
    // Due immediately, so the poll that finds the link up also sends the first ping and round-trip
    // samples begin early.
    s->next_ping_ms = now_ms;
    s->rtt_count = 0;
    s->game = 0;
    s->seed = 0;
    s->delay = net_delay_min;
    s->start_at_ms = now_ms;
    s->start_pending = 0;
    s->desync_turn = 0;
    s->inputs_sent = 0;
    s->got_hello = 0;
    s->now_ms = s->inputs_ms = now_ms;
    // Must come after delay is set, since the record counters start from it.
    reset_records(s);
}

int net_delay_for_rtt(uint32_t rtt_ms) {
    // A record made in a turn is used `delay` turns (of 20 ms) later. On its way: half the round
    // trip, as measured between the two game loops (each of which reads the network once a turn,
    // which adds about a turn to the measure), and 10 ms for the jitter. A lost message costs a
    // short wait: the next one, a turn later, repeats its record.
    const int d = static_cast<int>((rtt_ms + 20 + 39) / 40);
    // The division rounds (rtt + 20) / 40 up. A round trip of 100 ms gives 159 / 40 = 3 turns, or
    // 60 ms, which is 50 ms of travel plus 10; at 101 ms it becomes 4.
    return std::clamp(d, net_delay_min, net_delay_max);
}

uint32_t net_rtt_median(const NetSession *s) {
    // rtt_count keeps growing after the sample ring is full, so it is capped here to the samples
    // actually held.
    const int n = std::min(s->rtt_count, net_rtt_samples);
    if (n == 0) return 0;
    uint32_t v[net_rtt_samples];
    std::copy(s->rtt, s->rtt + n, v);
    std::sort(v, v + n);
    // For an even count this takes the upper middle: 10, 20, 30, 90 gives 30. One slow reply
    // therefore hardly moves the result.
    return v[n / 2];
}

// Reports the first difference in a fixed order, so both machines, comparing the same two hellos,
// find the same kind of difference. An empty result means they agree.
std::string net_hello_differs(const NetHello &mine, const NetHello &theirs) {
    char line[200];
    if (mine.protocol != theirs.protocol)
        snprintf(line, sizeof line, "Network protocol differs: %u here, %u there", mine.protocol, theirs.protocol);
    else if (strcmp(mine.version, theirs.version) != 0)
        snprintf(line, sizeof line, "Game version differs: %s here, %s there", mine.version, theirs.version);
    else if (strcmp(mine.dataset, theirs.dataset) != 0)
        snprintf(line, sizeof line, "Data set differs: %s here, %s there", mine.dataset, theirs.dataset);
    else if (mine.dataset_sum != theirs.dataset_sum)
        snprintf(line, sizeof line, "Data set %s differs: checksum %08x here, %08x there", mine.dataset,
                 mine.dataset_sum, theirs.dataset_sum);
    else
        return "";
    return line;
}

static void on_hello(NetSession *s, const NetHello &h) {
    if (s->state != ns_agreeing || s->got_hello) return;
    s->theirs = h;
    s->got_hello = 1;
    const std::string differs = net_hello_differs(s->mine, h);
    if (differs.empty()) return;
    NetMessage m = message(msg_refuse);
    snprintf(m.line, sizeof m.line, "%s", differs.c_str());
    send_message(s, net_reliable, m);
    end(s, end_refused, differs);
}

static void on_start(NetSession *s, const NetStart &st, uint32_t now_ms) {
    // Only the joining side obeys a start, and only for the next game number, so a repeated start
    // for the current game changes nothing.
    if (s->role != role_join || s->state == ns_ended || st.game != s->game + 1) return;
    if (s->state == ns_playing && !s->rematch_mine) return;  // another game only when this player asked
    s->state = ns_playing;
    s->game = st.game;
    s->seed = st.seed;
    s->delay = st.delay;
    s->options = st.options;
    reset_records(s);
    // The joiner starts on arrival; net_start_game sets the host's start half a round trip after
    // sending, so the two begin at about the same moment.
    s->start_at_ms = now_ms;
    s->start_pending = 1;
}

static NetCheck &check_slot(NetSession *s, uint32_t turn) {
    // Slots are reused after 64 checks: check number 67 takes the slot of number 3. Whichever
    // side's value comes first claims the slot and clears the old pair.
    NetCheck &c = s->checks[(turn / net_check_every) % 64];
    if (c.turn != turn) {
        c.turn = turn;
        c.have = 0;
        c.mine = c.theirs = 0;
    }
    return c;
}

static void desync(NetSession *s, uint32_t turn, int tell) {
    // tell is 0 when the peer's own leave message brought the news, which keeps the two machines
    // from answering each other.
    if (tell) {
        NetMessage m = message(msg_leave);
        m.flag = leave_desync;
        m.turn = turn;
        send_message(s, net_reliable, m);
    }
    s->desync_turn = turn;
    char line[80];
    snprintf(line, sizeof line, "The two games differ at turn %u", turn);
    end(s, end_desync, line);
}

static void compare_check(NetSession *s, const NetCheck &c) {
    // Bit 1 of have means the local value is in, bit 2 the remote one. Nothing is compared until
    // both are, so either side may be ahead.
    if (c.have == 3 && c.mine != c.theirs) desync(s, c.turn, 1);
}

static void on_inputs(NetSession *s, const NetInputs &in) {
    // A late message of an earlier game is dropped.
    if (s->state != ns_playing || in.game != static_cast<uint8_t>(s->game)) return;
    const uint32_t ack = net_turn_near(s->local_next, in.ack);
    // An acknowledgement only moves forward and never past the records made here, so a packet that
    // arrives out of order cannot rewind it.
    if (ack > s->local_acked && ack <= s->local_next) s->local_acked = ack;
    // A sane peer is never more than two input delays and a batch ahead of this machine.
    const uint32_t horizon = s->local_next + 2 * net_delay_max + net_batch_max;
    const uint32_t first = net_turn_near(s->remote_next, in.first);
    // Batches overlap on purpose. With remote_next at 10, a batch of four from turn 8 skips 8 and
    // 9, stores 10 and 11 and leaves remote_next at 12; a batch starting at 11 stores nothing, and
    // a later one must bring turn 10.
    for (uint32_t i = 0; i < in.count; i++) {
        const uint32_t turn = first + i;
        if (turn != s->remote_next || turn >= horizon) continue;  // held already, or beyond a gap
        s->remote[turn % net_ring] = in.records[i];
        s->remote_next++;
    }
    const uint32_t check_turn = net_turn_near(s->local_next, in.check_turn);
    // A turn that is not a multiple of the check interval would share a slot with a genuine check
    // and wipe it, so it is ignored.
    if (in.has_check && check_turn % net_check_every == 0 && check_turn < horizon) {
        NetCheck &c = check_slot(s, check_turn);
        c.theirs = in.check;
        c.have |= 2;
        compare_check(s, c);
    }
}

static void on_pong(NetSession *s, uint32_t stamp, uint32_t now_ms) {
    const uint32_t rtt = now_ms - stamp;
    if (stamp > now_ms || rtt > net_silence_limit_ms) return;  // not one of mine
    // Once the ring is full, the newest sample replaces the oldest.
    s->rtt[s->rtt_count % net_rtt_samples] = rtt;
    s->rtt_count++;
}

static void on_message(NetSession *s, const NetMessage &m, uint32_t now_ms) {
    switch (m.type) {
    case msg_hello: on_hello(s, m.hello); break;
    case msg_refuse: {
        // Both sides compare the hellos; the refusal names the difference as the other side saw it.
        const std::string mine = s->got_hello ? net_hello_differs(s->mine, s->theirs) : "";
        // This side's own comparison is preferred because its "here" and "there" are the right way
        // round for this player.
        end(s, end_refused, mine.empty() ? std::string(m.line) : mine);
        break;
    }
    case msg_start: on_start(s, m.start, now_ms); break;
    case msg_inputs: on_inputs(s, m.inputs); break;
    case msg_ping: {
        NetMessage r = message(msg_pong);
        // The stamp goes back unchanged, so the round trip is measured on the sender's clock alone
        // and the two clocks need not agree.
        r.stamp = m.stamp;
        send_message(s, net_unreliable, r);
        break;
    }
    case msg_pong: on_pong(s, m.stamp, now_ms); break;
    case msg_pause: s->peer_paused = m.flag; break;
    case msg_rematch:
        // The number ties the request to the game after the current one; a request left over from
        // an earlier game does not count.
        if (m.game == s->game + 1) s->rematch_theirs = 1;
        break;
    case msg_leave:
        if (m.flag == leave_desync)
            desync(s, m.turn, 0);
        else
            end(s, end_left, "The other player left");
        break;
    default: break;
    }
}

static void receive_all(NetSession *s, uint32_t now_ms) {
    uint8_t buf[net_message_max];
    int channel;
    size_t n;
    NetMessage m;
    while (s->state != ns_ended && s->link->receive(&channel, buf, sizeof buf, &n)) {
        if (!net_decode(buf, n, &m)) continue;  // damaged or hostile: dropped whole
        // Only a message that decodes counts as a sign of life for the silence limit.
        s->heard_ms = now_ms;
        on_message(s, m, now_ms);
    }
}

static void agree_on_link_up(NetSession *s, uint32_t now_ms) {
    s->state = ns_agreeing;
    // Time spent connecting must not count as silence, so the silence clock restarts here.
    s->heard_ms = now_ms;
    NetMessage m = message(msg_hello);
    m.hello = s->mine;
    send_message(s, net_reliable, m);
}

void net_poll(NetSession *s, uint32_t now_ms) {
    if (s->state == ns_ended) return;
    // Kept for net_send_inputs, which takes no time of its own.
    s->now_ms = now_ms;
    s->link->service(now_ms);
    // The host waits without a limit; the joiner gives up when the link goes down or the connect
    // limit passes.
    if (s->state == ns_connecting) {
        if (s->link->up())
            agree_on_link_up(s, now_ms);
        else if (s->role == role_join && (s->link->down() || now_ms - s->began_ms > net_connect_limit_ms))
            end(s, end_timeout, "No answer from the other machine");
        if (s->state != ns_agreeing) return;
    }
    // Messages are read before the link is tested, so a leave that arrived just before the link
    // closed gives its own reason instead of "Connection lost".
    receive_all(s, now_ms);
    if (s->state == ns_ended) return;
    if (s->link->down()) {
        end(s, end_lost, "Connection lost");
        return;
    }
    if (now_ms - s->heard_ms > net_silence_limit_ms) {
        end(s, end_lost, "Connection lost");
        return;
    }
    // The signed difference stays right when the millisecond counter wraps: with a ping due at
    // 4294967290 and now at 5, it is 11, so the ping is due.
    if (static_cast<int32_t>(now_ms - s->next_ping_ms) >= 0) {
        NetMessage m = message(msg_ping);
        m.stamp = now_ms;
        send_message(s, net_unreliable, m);
        s->next_ping_ms = now_ms + (s->state == ns_playing ? net_ping_playing_ms : net_ping_every_ms);
    }
    // While the game waits for a remote record, no new local one triggers a send. This repeat
    // carries the records and the acknowledgement again, so a lost packet cannot leave both sides
    // waiting.
    if (s->state == ns_playing && now_ms - s->inputs_ms >= net_resend_ms) net_send_inputs(s);
    // The host needs enough round-trip samples because it picks the input delay; the joiner is
    // told the delay and needs none.
    if (s->state == ns_agreeing && s->got_hello && (s->role == role_join || s->rtt_count >= net_rtt_needed))
        s->state = ns_ready;
}

void net_cancel(NetSession *s) {
    if (s->state == ns_ended) return;
    s->link->close();
    end(s, end_cancelled, "Cancelled");
}

void net_leave(NetSession *s) {
    if (s->state == ns_ended) return;
    NetMessage m = message(msg_leave);
    m.flag = leave_quit;
    // The message has to be handed to the link before the close below.
    send_message(s, net_reliable, m);
    s->link->close();
    end(s, end_cancelled, "You left");
}

int net_can_start(const NetSession *s) {
    if (s->role != role_host) return 0;
    if (s->state == ns_ready) return 1;
    // During play this means a rematch, which needs both players' consent; reset_records clears
    // both flags for each new game.
    return s->state == ns_playing && s->rematch_mine && s->rematch_theirs;
}

void net_start_game(NetSession *s, uint32_t seed, uint32_t now_ms) {
    NetMessage m = message(msg_start);
    m.start.game = static_cast<uint16_t>(s->game + 1);
    m.start.seed = seed;
    // The host picks the delay once and sends it, so both machines begin at the same turn even if
    // their own measurements differ.
    m.start.delay = static_cast<uint8_t>(net_delay_for_rtt(net_rtt_median(s)));
    m.start.options = s->mine.options;
    send_message(s, net_reliable, m);
    s->state = ns_playing;
    s->game = m.start.game;
    s->seed = seed;
    s->delay = m.start.delay;
    s->options = m.start.options;
    reset_records(s);
    s->start_at_ms = now_ms + net_rtt_median(s) / 2;  // when the start reaches the other machine
    s->start_pending = 1;
}

int net_take_start(NetSession *s) {
    if (!s->start_pending) return 0;
    s->start_pending = 0;
    return 1;
}

void net_put_local(NetSession *s, const NetRecord &r) {
    // local_next runs ahead of the turn being played by the delay, so this record is for a later
    // turn.
    s->local[s->local_next % net_ring] = r;
    s->local_next++;
    net_send_inputs(s);
}

void net_send_inputs(NetSession *s) {
    if (s->state != ns_playing) return;
    NetMessage m = message(msg_inputs);
    NetInputs &in = m.inputs;
    in.game = static_cast<uint8_t>(s->game);
    // Starting at the oldest unacknowledged turn makes each packet repeat what the peer has not
    // confirmed. With local_acked 10 and local_next 14 it carries turns 10 to 13, batch size
    // allowing.
    in.first = static_cast<uint16_t>(s->local_acked);
    in.count = static_cast<uint8_t>(std::min<uint32_t>(s->local_next - s->local_acked, net_batch_max));
    for (int i = 0; i < in.count; i++) in.records[i] = s->local[(s->local_acked + i) % net_ring];
    // Names the next turn wanted, which confirms all turns before it.
    in.ack = static_cast<uint16_t>(s->remote_next);
    // The channel may lose packets, so the latest check rides on several sends in a row.
    if (s->check_sends_left > 0) {
        s->check_sends_left--;
        in.has_check = 1;
        in.check_turn = static_cast<uint16_t>(s->last_check_turn);
        in.check = check_slot(s, s->last_check_turn).mine;
    }
    send_message(s, net_unreliable, m);
    s->inputs_sent++;
    s->inputs_ms = s->now_ms;
}

int net_remote_ready(const NetSession *s, uint32_t turn) { return turn < s->remote_next; }
// Meaningful only after net_remote_ready says yes for the turn, and only until the ring reuses its
// slot.
const NetRecord &net_remote(const NetSession *s, uint32_t turn) { return s->remote[turn % net_ring]; }
const NetRecord &net_local(const NetSession *s, uint32_t turn) { return s->local[turn % net_ring]; }

void net_put_check(NetSession *s, uint32_t turn, uint32_t value) {
    if (turn % net_check_every != 0) return;
    NetCheck &c = check_slot(s, turn);
    c.mine = value;
    c.have |= 1;
    s->last_check_turn = turn;
    // A new check replaces the one being repeated and restarts its count of sends.
    s->check_sends_left = net_check_sends;
    compare_check(s, c);
}

void net_send_pause(NetSession *s, int on) {
    if (s->state == ns_ended) return;
    NetMessage m = message(msg_pause);
    m.flag = on ? 1 : 0;
    send_message(s, net_reliable, m);
}

void net_ask_rematch(NetSession *s) {
    if (s->state != ns_playing || s->rematch_mine) return;
    s->rematch_mine = 1;
    NetMessage m = message(msg_rematch);
    m.game = static_cast<uint16_t>(s->game + 1);
    send_message(s, net_reliable, m);
}
