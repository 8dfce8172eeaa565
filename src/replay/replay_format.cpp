// The replay file format: a versioned header, run-length coded turns, the result and a checksum.
#include <cmath>
#include <cstring>
#include "bg/bg.h"
#include "game/game.h"
#include "replay/replay.h"

// Body bytes. A run byte ends turns; every other byte adds to the turn that the next run byte ends.
//   0x00-0x7F  run of (bits 0-4) + 1 turns; bit 6: each was drawn; bit 5: each stepped the background once
//   0x80-0xBF  action: bit 5 early, bit 4 player, bits 1-3 action, bit 0 pressed
//   0xC0 pause key, 0xC1-0xCA sound key 0-9, 0xCB/0xCC background off/on, 0xCD n block set n,
//   0xCE p h16 check of player p's state, 0xCF varint more background steps in this turn
//   0xFF end of the turns
enum : uint8_t {
    // The two run flags are bits rather than whole bytes: they are joined with a count in the low
    // five bits, and the result stays below tok_action.
    tok_run_drawn = 0x40,
    tok_run_stepped = 0x20,
    tok_action = 0x80,
    tok_pause = 0xC0,
    tok_sound = 0xC1,
    tok_bg_off = 0xCB,
    tok_bg_on = 0xCC,
    tok_blockset = 0xCD,
    tok_check = 0xCE,
    tok_steps = 0xCF,
    tok_end = 0xFF,
};
// Tied to the five count bits of a run byte; the reader also uses run_max - 1 as a mask, so it
// must stay a power of two.
constexpr uint32_t run_max = 32;
constexpr size_t events_per_turn_max = 4096;  // far beyond what keys can deliver in 20 ms
static const char magic[4] = {'G', 'F', 'R', 'P'};

uint32_t replay_checksum(const uint8_t *p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

static void put_u8(std::vector<uint8_t> &b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
// Low byte first whatever the machine: 0x1234 is written as 34 12. ByteReader puts it together in
// the same order.
static void put_u16(std::vector<uint8_t> &b, uint32_t v) {
    put_u8(b, v & 0xFF);
    put_u8(b, (v >> 8) & 0xFF);
}
static void put_u32(std::vector<uint8_t> &b, uint32_t v) {
    put_u16(b, v & 0xFFFF);
    put_u16(b, v >> 16);
}
// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
static void put_varint(std::vector<uint8_t> &b, uint32_t v) {
    while (v >= 0x80) {
        put_u8(b, (v & 0x7F) | 0x80);
        v >>= 7;
    }
    put_u8(b, v);
}

// ---- Writing ----

void replay_writer_reset(ReplayWriter *w) {
    w->body.clear();
    w->turns = 0;
    w->run = 0;
    w->run_flags = 0;
}

static void flush_run(ReplayWriter *w) {
    while (w->run > 0) {
        // A long run is split into full bytes first: 70 turns become runs of 32, 32 and 6, stored
        // as counts 31, 31 and 5.
        const uint32_t n = w->run < run_max ? w->run : run_max;
        put_u8(w->body, w->run_flags | (n - 1));
        w->run -= n;
    }
}

static void put_event(std::vector<uint8_t> &b, const ReplayEvent &e) {
    switch (e.kind) {
    case rev_action:
        // Action 2 pressed by the second player, not early, gives 0x80 + 0x10 + 0x04 + 0x01 =
        // 0x95. The action has three bits, so numbers above 7 would spill into the player bit.
        put_u8(b, tok_action | (e.early ? 0x20 : 0) | (e.player ? 0x10 : 0) | (e.action << 1) | (e.pressed ? 1 : 0));
        break;
    case rev_pause: put_u8(b, tok_pause); break;
    // The sound number is added to the token, so it must stay within 0 to 9 to avoid the
    // background tokens that follow.
    case rev_sound: put_u8(b, tok_sound + e.value); break;
    case rev_background: put_u8(b, e.value ? tok_bg_on : tok_bg_off); break;
    case rev_blockset:
        put_u8(b, tok_blockset);
        put_u8(b, e.value);
        break;
    case rev_check:
        put_u8(b, tok_check);
        put_u8(b, e.player);
        put_u16(b, e.value);
        break;
    }
}

void replay_writer_turn(ReplayWriter *w, const ReplayTurn &t) {
    const uint8_t flags = (t.drawn ? tok_run_drawn : 0) | (t.bg_steps ? tok_run_stepped : 0);
    w->turns++;
    // A turn joins the open run only if it has no events, at most one background step and the same
    // flags; anything else needs bytes of its own.
    if (t.events.empty() && t.bg_steps <= 1 && w->run > 0 && w->run_flags == flags) {
        w->run++;
        return;
    }
    // The waiting run must be written before this turn's events, because event bytes belong to the
    // turn that the next run byte ends.
    flush_run(w);
    // The run byte's stepped flag already stands for one step, so only the rest is written: 5
    // steps become the flag and a varint of 4.
    if (t.bg_steps > 1) {
        put_u8(w->body, tok_steps);
        put_varint(w->body, t.bg_steps - 1);
    }
    for (const ReplayEvent &e : t.events) put_event(w->body, e);
    w->run = 1;  // this turn opens a run that quiet turns like it may lengthen
    w->run_flags = flags;
}

void replay_writer_finish(ReplayWriter *w) {
    // The last run is still held in the writer at this point; without the flush its turns would be
    // missing from the body.
    flush_run(w);
    put_u8(w->body, tok_end);
}

// The order and width of the fields here must match replay_decode exactly, since nothing in the
// file names them.
std::vector<uint8_t> replay_encode(const ReplayHeader &h, const std::vector<uint8_t> &body, const ReplayResult &r) {
    std::vector<uint8_t> b(magic, magic + 4);
    put_u16(b, replay_version);
    // The date goes out as two 32-bit halves, low half first, through an unsigned type so that the
    // shift is well defined for dates before the epoch too.
    put_u32(b, static_cast<uint32_t>(static_cast<uint64_t>(h.date)));
    put_u32(b, static_cast<uint32_t>(static_cast<uint64_t>(h.date) >> 32));
    put_u8(b, h.players);
    put_u8(b, h.controller[0]);
    put_u8(b, h.controller[1]);
    put_u8(b, h.piecetypes);
    put_u8(b, h.startinglevel);
    put_u8(b, h.setn);
    put_u8(b, h.dbackground);
    // The name is stored as a length and its characters, without a terminator.
    const size_t n = strnlen(h.dataset, replay_dataset_max);
    put_u8(b, n);
    b.insert(b.end(), h.dataset, h.dataset + n);
    put_u8(b, h.board_x_size);
    put_u8(b, h.board_y_size);
    put_u8(b, h.board_x_center);
    put_u16(b, h.box_x_size);
    put_u16(b, h.box_y_size);
    put_u32(b, h.seed);
    put_u32(b, h.wave_phase);
    for (int i = 0; i < 6; i++) {
        put_u8(b, h.anim_frame[i]);
        put_u32(b, h.anim_time[i]);
    }
    // The length lets the reader step over the body to the result without decoding any turns.
    put_u32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    put_u32(b, r.turns);
    for (int n = 0; n < 2; n++) {
        put_u32(b, static_cast<uint32_t>(r.score[n]));
        put_u32(b, static_cast<uint32_t>(r.level[n]));
    }
    // The checksum is computed before it is appended, so it covers everything in front of it,
    // magic included.
    put_u32(b, replay_checksum(b.data(), b.size()));
    return b;
}

// ---- Reading ----

// Reads fixed-size fields; running past the end sets short_read instead of reading.
struct ByteReader {
    const uint8_t *p, *end;
    bool short_read;
    // Reads past the end yield 0 and leave short_read set, so a caller can read a row of fields
    // and test once afterwards.
    uint32_t u8() {
        if (p >= end) {
            short_read = true;
            return 0;
        }
        return *p++;
    }
    uint32_t u16() {
        // The low part is read in a statement of its own because C++ does not fix the order in
        // which the operands of | are evaluated.
        const uint32_t lo = u8();
        return lo | (u8() << 8);
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | (u16() << 16);
    }
};

// The cursor only points into body, which must outlive it and must not change while it is in use.
void replay_cursor_init(ReplayCursor *c, const std::vector<uint8_t> &body) {
    c->p = body.data();
    c->end = body.data() + body.size();
    c->run_left = 0;
    c->run_flags = 0;
    c->turn = 0;
}

// 0 when the run's step takes the turn past the steps a turn can take.
static int turn_from_flags(ReplayTurn *t, uint8_t flags) {
    t->drawn = (flags & tok_run_drawn) ? 1 : 0;
    if (!(flags & tok_run_stepped)) return 1;
    if (t->bg_steps >= replay_turn_steps_max) return 0;
    t->bg_steps++;
    return 1;
}

static int read_varint(ReplayCursor *c, uint32_t *v) {
    uint32_t value = 0;
    // At most four bytes, or 28 bits, are accepted. That holds values up to 268,435,455, well
    // above the 4,320,000 steps a turn may have; a fourth byte that still asks for more is an
    // error.
    for (int shift = 0; shift < 28; shift += 7) {
        if (c->p >= c->end) return 0;
        const uint8_t b = *c->p++;
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            *v = value;
            return 1;
        }
    }
    return 0;
}

// One non-run byte (already read as b) into t; 0 when it is not a valid event.
static int read_event(ReplayCursor *c, uint8_t b, ReplayTurn *t) {
    ReplayEvent e = {};
    if (b >= tok_action && b < tok_pause) {
        e.kind = rev_action;
        e.early = (b >> 5) & 1;
        e.player = (b >> 4) & 1;
        e.action = (b >> 1) & 7;
        e.pressed = b & 1;
        // Three bits can name up to eight actions, so numbers the game does not have are refused
        // here.
        if (e.action >= act_count) return 0;
    } else if (b == tok_pause) {
        e.kind = rev_pause;
    } else if (b >= tok_sound && b < tok_sound + 10) {
        e.kind = rev_sound;
        e.value = b - tok_sound;
    } else if (b == tok_bg_off || b == tok_bg_on) {
        e.kind = rev_background;
        e.value = b == tok_bg_on;
    } else if (b == tok_blockset) {
        if (c->p >= c->end) return 0;
        e.kind = rev_blockset;
        e.value = *c->p++;
    } else if (b == tok_check) {
        // The token needs three more bytes: the player, then the low and high halves of the check.
        // Whether that player takes part in this game is left to check_body.
        if (c->end - c->p < 3 || c->p[0] > 1) return 0;
        e.kind = rev_check;
        e.player = c->p[0];
        e.value = c->p[1] | (c->p[2] << 8);
        c->p += 3;
    } else if (b == tok_steps) {
        uint32_t more;
        // The subtraction cannot wrap, because bg_steps never passes the limit. Zero is refused
        // since the writer leaves the token out when there are no extra steps.
        if (!read_varint(c, &more) || more == 0 || more > replay_turn_steps_max - t->bg_steps) return 0;
        t->bg_steps += more;
        return 1;
    } else {
        return 0;
    }
    // Bounds the memory a single turn can take, since a file could otherwise pile up events
    // without ever ending the turn.
    if (t->events.size() >= events_per_turn_max) return 0;
    t->events.push_back(e);
    return 1;
}

int replay_cursor_next(ReplayCursor *c, ReplayTurn *t) {
    // The caller passes the same turn again and again, so the previous turn's events and steps are
    // cleared first.
    t->events.clear();
    t->bg_steps = 0;
    if (c->run_left > 0) {
        c->run_left--;
        // The result can be ignored: bg_steps was just set to 0, so a single step cannot pass the
        // limit.
        turn_from_flags(t, c->run_flags);
        c->turn++;
        return 1;
    }
    while (c->p < c->end) {
        const uint8_t b = *c->p++;
        // 0x63 means drawn, stepped and a count of 3: this turn plus three more, which later calls
        // return from run_left without reading a byte.
        if (b < 0x80) {
            c->run_flags = b & (tok_run_drawn | tok_run_stepped);
            c->run_left = b & (run_max - 1);
            if (!turn_from_flags(t, c->run_flags)) return -1;
            c->turn++;
            return 1;
        }
        // The end marker must be the last byte, with no events or extra steps waiting for a run
        // byte that never came.
        if (b == tok_end) return (c->p == c->end && t->events.empty() && t->bg_steps == 0) ? 0 : -1;
        if (!read_event(c, b, t)) return -1;
    }
    return -1;  // the end marker is missing
}

static float bits_float(uint32_t u) {
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}

// Only what the game itself records: the options' ranges, and a wave phase the wave can reach.
static const char *check_header(const ReplayHeader &h) {
    if (h.players < 1 || h.players > 2) return "players";
    if (h.piecetypes < 4 || h.piecetypes > 6) return "colours";
    if (h.startinglevel < 1 || h.startinglevel > 10) return "starting level";
    const float phase = bits_float(h.wave_phase);
    // NaN would slip through both range comparisons, so isfinite is asked first.
    if (!std::isfinite(phase) || phase < 0.0f || phase > wave_phase_max) return "wave phase";
    if (h.dbackground > 1) return "background switch";
    if (h.board_x_size < 3 || h.board_y_size < 3 || h.board_x_center >= h.board_x_size) return "well size";
    if (h.box_x_size < 1 || h.box_y_size < 1) return "block size";
    // Bytes above 0x7E are refused whether char is signed or not: as negative values they fall
    // below 0x20, otherwise they exceed 0x7E.
    for (const char *s = h.dataset; *s; s++)
        if (*s < 0x20 || *s > 0x7E || *s == '/') return "data set name";
    if (!h.dataset[0]) return "data set name";
    return nullptr;
}

// Walks the turns once: every byte valid, the events of players that exist, the turns as recorded;
// notes the highest block set shown.
static int check_body(Replay &r, std::string *why) {
    r.top_set = r.header.setn;
    ReplayCursor c;
    replay_cursor_init(&c, r.body);
    ReplayTurn t;
    // 64 bits, because a single turn may hold millions of steps and there may be millions of
    // turns.
    uint64_t steps = 0;
    for (;;) {
        const int got = replay_cursor_next(&c, &t);
        if (got == 0) break;
        // The turn limit is tested as the walk goes, so it stops early on an over-long body. A
        // malformed turn was not counted by the cursor, hence the 1 added to the number in the
        // message.
        if (got < 0 || c.turn > replay_turns_max) {
            *why = "corrupted (bad turn data at turn " + std::to_string(c.turn + (got < 0)) + ")";
            return 0;
        }
        steps += t.bg_steps;
        for (const ReplayEvent &e : t.events) {
            // The format can name two players in any file, so a second player's event in a
            // one-player game is caught here.
            if ((e.kind == rev_action || e.kind == rev_check) && e.player >= r.header.players) {
                *why = "corrupted (an event of player " + std::to_string(e.player + 1) + ")";
                return 0;
            }
            if (e.kind == rev_blockset && static_cast<int>(e.value) > r.top_set) r.top_set = static_cast<int>(e.value);
        }
    }
    // Each turn's own limit still allows an enormous sum, which playback would have to step
    // through, so the total is limited as well.
    if (steps > 2ull * replay_turns_max) {
        *why = "corrupted (too many background steps)";
        return 0;
    }
    if (c.turn != r.result.turns) {
        *why = "corrupted (" + std::to_string(c.turn) + " turns, the result says " + std::to_string(r.result.turns) + ")";
        return 0;
    }
    return 1;
}

// out is filled while the checks go on, so after a 0 it may hold part of a file and must not be
// used.
int replay_decode(const uint8_t *data, size_t size, Replay *out, std::string *why) {
    if (size < 4 || memcmp(data, magic, 4) != 0) {
        // A file shorter than the magic counts as truncated if what is there matches: "GF" is
        // truncated, "AB" is not a replay file.
        const bool cut_magic = size < 4 && (size == 0 || memcmp(data, magic, size) == 0);
        *why = cut_magic ? "truncated" : "not a replay file";
        return 0;
    }
    if (size > replay_file_max) {
        *why = "too long (" + std::to_string(size) + " bytes, at most " + std::to_string(replay_file_max) + ")";
        return 0;
    }
    ByteReader in = {data + 4, data + size, false};
    ReplayHeader &h = out->header;
    // Zeroing also terminates the data set name: at most 32 characters are stored in an array of
    // 33.
    h = ReplayHeader{};
    h.version = static_cast<int>(in.u16());
    if (in.short_read) {
        *why = "truncated";
        return 0;
    }
    // Tested before any further field is read, because another format version may arrange the rest
    // differently.
    if (h.version != replay_version) {
        *why = "made by replay format version " + std::to_string(h.version) + ", this program reads version " +
               std::to_string(replay_version);
        return 0;
    }
    // Read in a statement of its own so that the low half is taken from the file first.
    const uint64_t lo = in.u32();
    h.date = static_cast<int64_t>(lo | static_cast<uint64_t>(in.u32()) << 32);
    h.players = in.u8();
    h.controller[0] = in.u8();
    h.controller[1] = in.u8();
    h.piecetypes = in.u8();
    h.startinglevel = in.u8();
    h.setn = in.u8();
    h.dbackground = in.u8();
    const uint32_t namelen = in.u8();
    if (namelen > replay_dataset_max) {
        *why = "corrupted (data set name of " + std::to_string(namelen) + " characters)";
        return 0;
    }
    for (uint32_t i = 0; i < namelen; i++) h.dataset[i] = static_cast<char>(in.u8());
    h.board_x_size = in.u8();
    h.board_y_size = in.u8();
    h.board_x_center = in.u8();
    h.box_x_size = in.u16();
    h.box_y_size = in.u16();
    h.seed = in.u32();
    h.wave_phase = in.u32();
    for (int i = 0; i < 6; i++) {
        h.anim_frame[i] = static_cast<int>(in.u8());
        h.anim_time[i] = in.u32();
    }
    const uint32_t body_len = in.u32();
    // The length is compared with the bytes left before it is used, so a false one can cause
    // neither a huge allocation nor a read past the end.
    if (in.short_read || body_len > static_cast<size_t>(in.end - in.p)) {
        *why = "truncated";
        return 0;
    }
    out->body.assign(in.p, in.p + body_len);
    in.p += body_len;
    ReplayResult &r = out->result;
    r.turns = in.u32();
    for (int n = 0; n < 2; n++) {
        r.score[n] = static_cast<int32_t>(in.u32());
        r.level[n] = static_cast<int32_t>(in.u32());
    }
    // Marks where the checksum begins, since it does not cover itself.
    const size_t checked = static_cast<size_t>(in.p - data);
    const uint32_t crc = in.u32();
    if (in.short_read) {
        *why = "truncated";
        return 0;
    }
    if (in.p != in.end) {
        *why = "over-long (" + std::to_string(in.end - in.p) + " bytes after the end of the replay)";
        return 0;
    }
    if (crc != replay_checksum(data, checked)) {
        *why = "corrupted (checksum mismatch)";
        return 0;
    }
    // A matching checksum shows only that the bytes are as written, so the values still have to be
    // checked for range.
    if (const char *bad = check_header(h)) {
        *why = std::string("corrupted (bad ") + bad + ")";
        return 0;
    }
    // The body comes last because its checks depend on the header's player count and block set and
    // on the result's number of turns.
    return check_body(*out, why);
}
