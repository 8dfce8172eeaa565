// Replays: the file format, damaged files, pruning, and games recorded by the loop and played back.
#include <gtest/gtest.h>
#include <map>
#include <SDL.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "bg/bg.h"
#include "cpu/cpu.h"
#include "replay/replay.h"
#include "input/keyboard.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "sound/sound.h"
#include "support/draw_fixture.h"
#include "support/replay_turns.h"
#include "support/test_home.h"
#include "util/global.h"
#include "util/timer.h"

namespace {

// ---- Building files by hand ----

ReplayHeader sample_header(int players_in_game = 1) {
    ReplayHeader h = {};
    h.version = replay_version;
    h.date = 1700000000;
    h.players = players_in_game;
    h.controller[1] = players_in_game == 2 ? 2 : 0;
    h.piecetypes = 5;
    h.startinglevel = 3;
    h.setn = 1;
    h.dbackground = 1;
    strcpy(h.dataset, "gf320");
    h.board_x_size = 5;
    h.board_y_size = 13;
    h.board_x_center = 2;
    h.box_x_size = 16;
    h.box_y_size = 16;
    h.seed = 0xDEADBEEF;
    h.wave_phase = 0x3F800000;
    for (int i = 0; i < 6; i++) {
        h.anim_frame[i] = i;
        h.anim_time[i] = 0x3E000000u + i;
    }
    return h;
}

ReplayEvent action(int p, int a, int pressed, int early = 0) {
    ReplayEvent e = {};
    e.kind = rev_action;
    e.player = static_cast<uint8_t>(p);
    e.action = static_cast<uint8_t>(a);
    e.pressed = static_cast<uint8_t>(pressed);
    e.early = static_cast<uint8_t>(early);
    return e;
}
ReplayEvent plain(int kind, uint32_t value = 0, int p = 0) {
    ReplayEvent e = {};
    e.kind = static_cast<uint8_t>(kind);
    e.player = static_cast<uint8_t>(p);
    e.value = value;
    return e;
}
ReplayTurn quiet(int drawn, uint32_t steps) { return ReplayTurn{drawn, steps, {}}; }

bool same_event(const ReplayEvent &a, const ReplayEvent &b) {
    return a.kind == b.kind && a.player == b.player && a.action == b.action && a.pressed == b.pressed &&
           a.early == b.early && a.value == b.value;
}

// A varied stream: long quiet stretches (longer than one run byte holds), skipped and drawn turns,
// many background steps after a pause menu, and every kind of event.
std::vector<ReplayTurn> sample_turns(int players_in_game) {
    std::vector<ReplayTurn> t;
    for (int i = 0; i < 70; i++) t.push_back(quiet(1, 1));
    t.push_back({1, 1, {action(0, act_left, 1), action(0, act_left, 0)}});
    t.push_back(quiet(0, 0));
    t.push_back(quiet(0, 0));
    t.push_back({1, 1, {action(0, act_drop, 1, 1), plain(rev_check, 0xBEEF, 0), action(0, act_cycle_up, 1)}});
    for (int i = 0; i < 40; i++) t.push_back(quiet(i % 3 != 0, i % 3 != 0));
    t.push_back({1, 250, {plain(rev_pause), plain(rev_sound, 9), plain(rev_background, 0), plain(rev_blockset, 1)}});
    t.push_back({0, 2, {}});
    t.push_back(quiet(1, 0));
    if (players_in_game == 2)
        t.push_back({1, 1, {action(1, act_cycle_down, 1), action(1, act_right, 1), plain(rev_check, 7, 1)}});
    for (int i = 0; i < 33; i++) t.push_back(quiet(1, 0));
    return t;
}

std::vector<uint8_t> sample_file(int players_in_game = 1) {
    ReplayResult r = {};
    r.score[0] = 12500;
    r.level[0] = 4;
    r.score[1] = players_in_game == 2 ? 3000 : 0;
    r.level[1] = players_in_game == 2 ? 4 : 0;
    return encode_turns(sample_header(players_in_game), sample_turns(players_in_game), r);
}

void write_file(const std::string &path, const std::vector<uint8_t> &data) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
}

// ---- Format ----

TEST(ReplayFormat, RoundTripKeepsHeaderTurnsAndResult) {
    for (int n = 1; n <= 2; n++) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> file = sample_file(n);
        Replay r;
        std::string why;
        ASSERT_EQ(replay_decode(file.data(), file.size(), &r, &why), 1) << why;
        const ReplayHeader want = sample_header(n);
        EXPECT_EQ(r.header.date, want.date);
        EXPECT_EQ(r.header.players, n);
        EXPECT_EQ(r.header.controller[1], want.controller[1]);
        EXPECT_EQ(r.header.piecetypes, 5);
        EXPECT_EQ(r.header.startinglevel, 3);
        EXPECT_EQ(r.header.setn, 1);
        EXPECT_EQ(r.header.dbackground, 1);
        EXPECT_STREQ(r.header.dataset, "gf320");
        EXPECT_EQ(r.header.box_x_size, 16);
        EXPECT_EQ(r.header.seed, 0xDEADBEEFu);
        EXPECT_EQ(r.header.wave_phase, 0x3F800000u);
        EXPECT_EQ(r.header.anim_frame[5], 5);
        EXPECT_EQ(r.header.anim_time[4], 0x3E000004u);
        EXPECT_EQ(r.result.score[0], 12500);
        EXPECT_EQ(r.result.level[0], 4);

        const std::vector<ReplayTurn> want_turns = sample_turns(n), got = decoded_turns(r);
        ASSERT_EQ(got.size(), want_turns.size());
        EXPECT_EQ(r.result.turns, want_turns.size());
        for (size_t i = 0; i < got.size(); i++) {
            SCOPED_TRACE("turn " + std::to_string(i + 1));
            EXPECT_EQ(got[i].drawn, want_turns[i].drawn);
            EXPECT_EQ(got[i].bg_steps, want_turns[i].bg_steps);
            ASSERT_EQ(got[i].events.size(), want_turns[i].events.size());
            for (size_t k = 0; k < got[i].events.size(); k++)
                EXPECT_TRUE(same_event(got[i].events[k], want_turns[i].events[k])) << "event " << k;
        }
    }
}

// Ten minutes of two fast players, five key events a second each, a check every twelve turns each
// (a landing every second or so, with its blow and collapse), on a machine that stalls every half
// second and skips three frames: busier than real play, still small.
TEST(ReplayFormat, TenBusyMinutesStayUnderFiftyKilobytes) {
    uint32_t state = 12345;
    auto next = [&state]() { return (state = state * 1103515245u + 12345u) >> 16; };
    std::vector<ReplayTurn> turns;
    const int ten_minutes = 10 * 60 * 50;
    for (int i = 0; i < ten_minutes; i++) {
        const int drawn = i % 25 >= 3;
        ReplayTurn t = quiet(drawn, drawn);
        for (int p = 0; p < 2; p++) {
            if (next() % 10 == 0) t.events.push_back(action(p, static_cast<int>(next() % act_count), next() % 2));
            if (next() % 12 == 0) t.events.push_back(plain(rev_check, next() & 0xFFFF, p));
        }
        turns.push_back(t);
    }
    const std::vector<uint8_t> file = encode_turns(sample_header(2), turns, ReplayResult{});
    RecordProperty("bytes", static_cast<int>(file.size()));
    EXPECT_LT(file.size(), 50u * 1024);
    Replay r;
    std::string why;
    ASSERT_EQ(replay_decode(file.data(), file.size(), &r, &why), 1) << why;
    EXPECT_EQ(r.result.turns, static_cast<uint32_t>(ten_minutes));
}

TEST(ReplayFormat, QuietTurnsCostAlmostNothing) {
    std::vector<ReplayTurn> turns(30000, quiet(1, 1));
    const std::vector<uint8_t> file = encode_turns(sample_header(), turns, ReplayResult{});
    EXPECT_LT(file.size(), 1200u);  // one byte per 32 turns, and the header
}

// ---- Damaged files ----

// Rewrites the checksum after a change, so that the reader's later checks are reached.
void reseal(std::vector<uint8_t> *f) {
    Replay r;
    const size_t n = f->size() - 4;
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        c ^= (*f)[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    c = ~c;
    for (int k = 0; k < 4; k++) (*f)[n + k] = static_cast<uint8_t>(c >> (8 * k));
    (void)r;
}

size_t body_offset(const std::vector<uint8_t> &f) {
    const size_t namelen = f[21];
    return 22 + namelen + 3 + 4 + 4 + 4 + 30 + 4;
}

TEST(ReplayDamaged, EveryKindOfDamageIsNamed) {
    const std::vector<uint8_t> good = sample_file(1);
    const size_t body = body_offset(good);
    struct Case {
        const char *name;
        std::vector<uint8_t> (*make)(std::vector<uint8_t> f, size_t body);
        const char *want;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>, size_t) { return std::vector<uint8_t>{}; }, "truncated"},
        {"only the magic", [](std::vector<uint8_t> f, size_t) { f.resize(4); return f; }, "truncated"},
        {"cut in the header", [](std::vector<uint8_t> f, size_t) { f.resize(20); return f; }, "truncated"},
        {"cut in the turns", [](std::vector<uint8_t> f, size_t b) { f.resize(b + 3); return f; }, "truncated"},
        {"cut before the checksum", [](std::vector<uint8_t> f, size_t) { f.resize(f.size() - 2); return f; },
         "truncated"},
        {"not a replay", [](std::vector<uint8_t> f, size_t) { f[0] = 'X'; return f; }, "not a replay file"},
        {"text", [](std::vector<uint8_t>, size_t) { return std::vector<uint8_t>{'h', 'i', '\n'}; },
         "not a replay file"},
        {"newer version", [](std::vector<uint8_t> f, size_t) { f[4] = 2; return f; }, "version 2"},
        {"version zero", [](std::vector<uint8_t> f, size_t) { f[4] = 0; return f; }, "version 0"},
        {"bytes after the end", [](std::vector<uint8_t> f, size_t) { f.push_back(0); return f; }, "over-long"},
        {"beyond the size limit", [](std::vector<uint8_t> f, size_t) { f.resize(replay_file_max + 1); return f; },
         "too long"},
        {"a flipped bit in the turns", [](std::vector<uint8_t> f, size_t b) { f[b + 5] ^= 0x10; return f; },
         "checksum"},
        {"a flipped bit in the result", [](std::vector<uint8_t> f, size_t) { f[f.size() - 10] ^= 1; return f; },
         "checksum"},
        {"three players", [](std::vector<uint8_t> f, size_t) { f[14] = 3; reseal(&f); return f; }, "bad players"},
        {"seven colours", [](std::vector<uint8_t> f, size_t) { f[17] = 7; reseal(&f); return f; }, "bad colours"},
        {"data set name too long", [](std::vector<uint8_t> f, size_t) { f[21] = 200; reseal(&f); return f; },
         "data set name"},
        {"data set name with a slash", [](std::vector<uint8_t> f, size_t) { f[22] = '/'; reseal(&f); return f; },
         "data set name"},
        {"body longer than the file",
         [](std::vector<uint8_t> f, size_t b) { f[b - 1] = 0x7F; reseal(&f); return f; }, "truncated"},
        {"unknown byte in the turns",
         [](std::vector<uint8_t> f, size_t b) { f[b] = 0xD7; reseal(&f); return f; }, "bad turn data at turn 1"},
        {"an action that does not exist",
         [](std::vector<uint8_t> f, size_t b) { f[b + 3] = 0x8E; reseal(&f); return f; }, "bad turn data"},
        {"a second player's key in a one-player game",
         [](std::vector<uint8_t> f, size_t b) { f[b + 3] = 0x91; reseal(&f); return f; }, "player 2"},
        {"no end marker",
         [](std::vector<uint8_t> f, size_t) { f[f.size() - 25] = 0x00; reseal(&f); return f; }, "bad turn data"},
        {"turn count disagrees",
         [](std::vector<uint8_t> f, size_t) { f[f.size() - 24] ^= 4; reseal(&f); return f; }, "the result says"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> f = c.make(good, body);
        Replay r;
        std::string why;
        EXPECT_EQ(replay_decode(f.data(), f.size(), &r, &why), 0);
        EXPECT_NE(why.find(c.want), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

// The sample's body starts with the first run (70 quiet turns = 32 + 32 + 6), then the first action.
TEST(ReplayDamaged, SampleLayoutIsWhatTheTableAssumes) {
    const std::vector<uint8_t> good = sample_file(1);
    const size_t b = body_offset(good);
    EXPECT_EQ(good[b], 0x60 | 31);
    EXPECT_EQ(good[b + 2], 0x60 | 5);
    EXPECT_EQ(good[b + 3], 0x80 | (act_left << 1) | 1);
    EXPECT_EQ(good[good.size() - 25], 0xFF);
}

// Random damage, with the checksum made good again so that the turn reader sees it: never a
// crash, a hang or a sanitizer report, and whatever is accepted reads to its end.
TEST(ReplayDamaged, RandomDamageIsRefusedOrReadSafely) {
    const std::vector<uint8_t> good = sample_file(2);
    uint32_t state = 99;
    auto next = [&state]() { return (state = state * 1664525u + 1013904223u) >> 8; };
    int accepted = 0;
    for (int round = 0; round < 20000; round++) {
        std::vector<uint8_t> f = good;
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int k = 0; k < changes; k++) f[next() % f.size()] = static_cast<uint8_t>(next());
        if (next() % 4 == 0) f.resize(next() % f.size());
        if (f.size() >= 4 && next() % 2) reseal(&f);
        Replay r;
        std::string why;
        if (!replay_decode(f.data(), f.size(), &r, &why)) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        accepted++;
        EXPECT_EQ(decoded_turns(r).size(), r.result.turns);
    }
    RecordProperty("accepted", accepted);
}

TEST(ReplayDamaged, FilesOnDiskGetOneLineNamingThem) {
    const std::string dir = test_home();
    std::vector<uint8_t> cut = sample_file(1);
    cut.resize(cut.size() / 2);
    write_file(dir + "/cut.gfr", cut);
    Replay r;
    testing::internal::CaptureStderr();
    EXPECT_EQ(replay_load_report((dir + "/cut.gfr").c_str(), &r), 0);
    EXPECT_EQ(replay_load_report((dir + "/missing.gfr").c_str(), &r), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "glyphfall: replay '" + dir + "/cut.gfr': truncated\nglyphfall: replay '" + dir +
                       "/missing.gfr': No such file or directory\n");
}

// The data set and well that the test files are recorded for.
void use_gf320_well() {
    strcpy(dataset, "gf320");
    box_x_size = box_y_size = 16;
    board_x_size = 5;
    board_y_size = 13;
    board_x_center = 2;
    no_of_sets = 2;
}

TEST(ReplayDamaged, AFileOfAnotherDataSetOrWellIsRefused) {
    use_gf320_well();
    struct Case {
        const char *name;
        void (*change)(ReplayHeader *h);
        int fits;
    };
    const Case cases[] = {
        {"the same", [](ReplayHeader *) {}, 1},
        {"another data set", [](ReplayHeader *h) { strcpy(h->dataset, "gf640"); }, 0},
        {"other blocks", [](ReplayHeader *h) { h->box_y_size = 24; }, 0},
        {"a wider well", [](ReplayHeader *h) { h->board_x_size = 6; }, 0},
        {"another spawn column", [](ReplayHeader *h) { h->board_x_center = 3; }, 0},
        {"a block set this data set lacks", [](ReplayHeader *h) { h->setn = 2; }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReplayHeader h = sample_header();
        c.change(&h);
        testing::internal::CaptureStderr();
        EXPECT_EQ(replay_fits_here("x.gfr", h), c.fits);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.fits ? 0 : 1) << err;
    }
}

// ---- Pruning ----

// ---- Values the game cannot produce ----

uint32_t float_bits_of(float f) {
    uint32_t u;
    memcpy(&u, &f, sizeof u);
    return u;
}

// A body of one turn written by hand: several background-step tokens, then a stepped run of one turn.
std::vector<uint8_t> two_step_tokens(uint32_t a, uint32_t b) {
    std::vector<uint8_t> body;
    for (uint32_t v : {a, b}) {
        body.push_back(0xCF);
        for (; v >= 0x80; v >>= 7) body.push_back(static_cast<uint8_t>((v & 0x7F) | 0x80));
        body.push_back(static_cast<uint8_t>(v));
    }
    body.push_back(0x60);
    body.push_back(0xFF);
    return body;
}

std::vector<uint8_t> file_with_body(const std::vector<uint8_t> &body) {
    ReplayResult r = {};
    r.turns = 1;
    return replay_encode(sample_header(), body, r);
}

std::vector<uint8_t> file_with(void (*change)(ReplayHeader *), std::vector<ReplayTurn> turns) {
    ReplayHeader h = sample_header(2);
    change(&h);
    return encode_turns(h, turns, ReplayResult{});
}

void no_change(ReplayHeader *) {}

std::vector<ReplayTurn> turns_with(ReplayTurn t) {
    std::vector<ReplayTurn> turns = sample_turns(2);
    turns.insert(turns.begin() + 5, t);
    return turns;
}

TEST(ReplayOutsideInput, ValuesTheGameCannotProduceAreRefusedInOneLineBeforePlay) {
    use_gf320_well();
    const uint32_t day = replay_turn_steps_max;
    struct Case {
        const char *name;
        std::vector<uint8_t> file;
        const char *want;  // in the one line; null: the file plays
    };
    const Case cases[] = {
        {"block set 1 in the turns", file_with(no_change, turns_with({1, 1, {plain(rev_blockset, 1)}})), nullptr},
        {"block set 2 in the turns", file_with(no_change, turns_with({1, 1, {plain(rev_blockset, 2)}})),
         "changes to block set 2, this data set has 2"},
        {"block set 200 in the turns", file_with(no_change, turns_with({1, 1, {plain(rev_blockset, 200)}})),
         "block set 200"},
        {"block set 255 in the turns", file_with(no_change, turns_with({1, 1, {plain(rev_blockset, 255)}})),
         "block set 255"},
        {"wave phase NaN", file_with([](ReplayHeader *h) { h->wave_phase = 0x7FC00000; }, sample_turns(2)),
         "bad wave phase"},
        {"wave phase infinite", file_with([](ReplayHeader *h) { h->wave_phase = 0x7F800000; }, sample_turns(2)),
         "bad wave phase"},
        {"wave phase the largest float",
         file_with([](ReplayHeader *h) { h->wave_phase = 0x7F7FFFFF; }, sample_turns(2)), "bad wave phase"},
        {"wave phase past the wave's end",
         file_with([](ReplayHeader *h) { h->wave_phase = float_bits_of(2 * wave_phase_max); }, sample_turns(2)),
         "bad wave phase"},
        {"wave phase negative",
         file_with([](ReplayHeader *h) { h->wave_phase = float_bits_of(-1.0f); }, sample_turns(2)),
         "bad wave phase"},
        {"wave phase at the wave's end",
         file_with([](ReplayHeader *h) { h->wave_phase = float_bits_of(wave_phase_max); }, sample_turns(2)), nullptr},
        {"three colours", file_with([](ReplayHeader *h) { h->piecetypes = 3; }, sample_turns(2)), "bad colours"},
        {"two colours", file_with([](ReplayHeader *h) { h->piecetypes = 2; }, sample_turns(2)), "bad colours"},
        {"four colours", file_with([](ReplayHeader *h) { h->piecetypes = 4; }, sample_turns(2)), nullptr},
        {"starting level 11", file_with([](ReplayHeader *h) { h->startinglevel = 11; }, sample_turns(2)),
         "bad starting level"},
        {"a day of background steps in a turn", file_with(no_change, turns_with({1, day, {}})), nullptr},
        {"more than a day of steps in a turn", file_with(no_change, turns_with({1, day + 1, {}})), "bad turn data"},
        {"two step tokens within a day", file_with_body(two_step_tokens(1000, 2000)), nullptr},
        {"two step tokens and the run's step: a day", file_with_body(two_step_tokens(day - 2, 1)), nullptr},
        {"two step tokens past a day", file_with_body(two_step_tokens(day - 1, day - 1)), "bad turn data"},
        {"two step tokens and the run's step past a day", file_with_body(two_step_tokens(day - 1, 1)),
         "bad turn data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = test_home() + "/case.gfr";
        write_file(path, c.file);
        Replay r;
        testing::internal::CaptureStderr();
        const int plays = replay_load_report(path.c_str(), &r) && replay_fits_here(path.c_str(), r);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(plays, c.want == nullptr) << err;
        if (!c.want) continue;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("glyphfall: replay '" + path + "': ", 0), 0u) << err;
        EXPECT_NE(err.find(c.want), std::string::npos) << err;
    }
}

// Whatever the reader accepts, the writer writes again so that the reader reads the same turns.
TEST(ReplayOutsideInput, AcceptedTurnsSurviveBeingWrittenAgain) {
    const uint32_t day = replay_turn_steps_max;
    const std::vector<uint8_t> bodies[] = {
        two_step_tokens(1000, 2000), two_step_tokens(day - 2, 0x7F), two_step_tokens(day - 1, day - 1),
        two_step_tokens(day / 2, day / 2), two_step_tokens(1, 1)};
    for (const std::vector<uint8_t> &body : bodies) {
        Replay first, again;
        std::string why;
        if (!replay_decode(file_with_body(body).data(), file_with_body(body).size(), &first, &why)) continue;
        const std::vector<ReplayTurn> turns = decoded_turns(first);
        const std::vector<uint8_t> rewritten = encode_turns(first.header, turns, first.result);
        ASSERT_EQ(replay_decode(rewritten.data(), rewritten.size(), &again, &why), 1) << why;
        const std::vector<ReplayTurn> back = decoded_turns(again);
        ASSERT_EQ(back.size(), turns.size());
        for (size_t i = 0; i < turns.size(); i++) EXPECT_EQ(back[i].bg_steps, turns[i].bg_steps) << "turn " << i;
    }
}

TEST(ReplayOutsideInput, TheWaveStopsAtItsLargestPhase) {
    EXPECT_EQ(wave_phase_next(wave_phase_max), wave_phase_max);
    EXPECT_GT(wave_phase_next(std::nextafter(wave_phase_max, 0.0f)), std::nextafter(wave_phase_max, 0.0f));
}

struct PruneDir {
    std::string dir = test_home() + "/replays";
    PruneDir() { mkdir(dir.c_str(), 0755); }
    std::string add(int minute, int players_in_game, int score) {
        ReplayHeader h = sample_header(players_in_game);
        ReplayResult r = {};
        r.score[0] = score;
        char name[64];
        snprintf(name, sizeof name, "/20260101-10%02d00-01.gfr", minute);
        write_file(dir + name, encode_turns(h, {quiet(1, 1)}, r));
        return name + 1;
    }
    bool has(const std::string &name) const { return access((dir + "/" + name).c_str(), F_OK) == 0; }
};

TEST(ReplayPrune, KeepsTheLastTwentyAndTheFiveBestOnePlayerGames) {
    PruneDir d;
    std::vector<std::string> names;
    // Minutes 0..29: the older ten hold the best one-player scores at minutes 1, 3, 5, 7 and 9,
    // lower ones in between, and a two-player game with the highest score of all at minute 0.
    for (int m = 0; m < 30; m++) {
        int score = 100 + m;
        int who = 1;
        if (m < 10) score = (m % 2) ? 90000 + m : 500;
        if (m == 0) {
            who = 2;
            score = 999999;
        }
        names.push_back(d.add(m, who, score));
    }
    write_file(d.dir + "/19990101-000000-01.gfr", {'j', 'u', 'n', 'k'});
    write_file(d.dir + "/notes.txt", {'k', 'e', 'e', 'p'});
    replay_prune(d.dir);
    for (int m = 0; m < 30; m++) {
        const bool want = m >= 10 || m % 2 == 1;
        EXPECT_EQ(d.has(names[m]), want) << names[m];
    }
    EXPECT_TRUE(d.has("19990101-000000-01.gfr"));  // unreadable: never deleted
    EXPECT_TRUE(d.has("notes.txt"));
    EXPECT_EQ(replay_list(d.dir).size(), 26u);
}

TEST(ReplayPrune, BestGamesAmongTheRecentOnesLeaveRoomForNoOlderOnes) {
    PruneDir d;
    std::vector<std::string> names;
    for (int m = 0; m < 25; m++) names.push_back(d.add(m, 1, m >= 20 ? 50000 : 10 + m));
    replay_prune(d.dir);
    // The five best are among the last twenty: the five oldest go.
    for (int m = 0; m < 25; m++) EXPECT_EQ(d.has(names[m]), m >= 5) << names[m];
}

TEST(ReplayPrune, ListIsNewestFirstAndOnlyReplayFiles) {
    PruneDir d;
    d.add(5, 1, 1);
    d.add(7, 1, 1);
    d.add(6, 2, 1);
    write_file(d.dir + "/.hidden.gfr", {});
    write_file(d.dir + "/x.gfr.tmp", {});
    const std::vector<std::string> l = replay_list(d.dir);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], d.dir + "/20260101-100700-01.gfr");
    EXPECT_EQ(l[2], d.dir + "/20260101-100500-01.gfr");
}

// Games that end in the same second, in one copy of the game or in several at once, each keep a
// file of their own: a name is claimed before the recording is written under it.
TEST(ReplayNames, GamesOfTheSameSecondNeverOverwriteEachOther) {
    const std::string dir = test_home() + "/same-second/replays";  // made on the first save
    const int64_t date = 1790000000;
    constexpr int copies = 8, games_each = 3;
    std::vector<pid_t> kids;
    for (int c = 0; c < copies; c++) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int g = 0; g < games_each; g++) {
                ReplayResult r = {};
                r.score[0] = 1000 * c + g;  // tells the games apart
                const std::string path = replay_new_path(dir, date);
                if (path.empty() || !replay_save(path.c_str(), encode_turns(sample_header(1), {quiet(1, 1)}, r)))
                    _exit(1);
            }
            _exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> files = replay_list(dir);
    ASSERT_EQ(files.size(), static_cast<size_t>(copies * games_each));
    std::vector<int32_t> scores;
    for (const std::string &path : files) {
        Replay r;
        std::string why;
        ASSERT_TRUE(replay_load(path.c_str(), &r, &why)) << path << ": " << why;
        scores.push_back(r.result.score[0]);
    }
    std::sort(scores.begin(), scores.end());
    EXPECT_EQ(std::adjacent_find(scores.begin(), scores.end()), scores.end()) << "a game was written twice";
}

TEST(ReplayNames, ANameThatCannotBeClaimedIsReported) {
    const std::string blocker = test_home() + "/not-a-directory";
    write_file(blocker, {'x'});
    testing::internal::CaptureStderr();
    EXPECT_EQ(replay_new_path(blocker + "/replays", 1790000000), "");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("glyphfall: cannot save " + blocker + "/replays/", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

}  // namespace

// ---- Games recorded by the loop and played back ----

namespace scripted {
long long now_us, end_us, late_every_us, next_late_us, escape_at_us;
bool keys_on;
uint32_t rng;
std::vector<int> viewer_keys;  // pushed at the first look at the clock
std::map<long long, int> key_at;  // a key tapped at the first look at or after a time
int players_keyed;

uint32_t next() { return (rng = rng * 1103515245u + 12345u) >> 16; }

void push(int sym, int down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    SDL_PushEvent(&e);
}

// A player's keys at a human rate, now and then P and a sound key.
void random_key() {
    static const int keys[2][5] = {{276, 275, 273, 274, 303}, {97, 100, 119, 115, 113}};
    const uint32_t r = next() % 200;
    if (r < 40) {  // the drop key held more often than not
        const int p = static_cast<int>(next() % players_keyed);
        const int k = static_cast<int>(next() % 5);
        push(keys[p][k], k == 4 ? next() % 4 != 0 : next() % 3 != 0);
    } else if (r == 12 && next() % 8 == 0) {
        push(KEY_P, 1);
        push(KEY_P, 0);
    } else if (r == 13) {
        push(KEY_1 + static_cast<int>(next() % 3), 1);
    }
}

void clock(struct timeval *tv) {
    if (late_every_us && now_us >= next_late_us) {  // the machine stalls for three and a half turns
        now_us += 70000;
        next_late_us = now_us + late_every_us;
    }
    if (keys_on) {
        if (now_us >= end_us) quit = 1;
        random_key();
    }
    for (int k : viewer_keys) {
        push(k, 1);
        push(k, 0);
    }
    viewer_keys.clear();
    while (!key_at.empty() && key_at.begin()->first <= now_us) {
        push(key_at.begin()->second, 1);
        push(key_at.begin()->second, 0);
        key_at.erase(key_at.begin());
    }
    if (escape_at_us && now_us >= escape_at_us) {
        push(KEY_ESCAPE, 1);
        escape_at_us = 0;
    }
    tv->tv_sec = now_us / 1000000;
    tv->tv_usec = now_us % 1000000;
    now_us += 20000;  // a turn per look: nothing ever waits
}
}  // namespace scripted

class ReplayLoop : public testing::Test {
protected:
    tiny::Screen s;
    void SetUp() override {
        s.build();
        ASSERT_EQ(gfx_init(), 1);
        ASSERT_EQ(input_init(global_key_hnd), 1);
        strcpy(dataset, "tiny");
        key_quit = 27;
        const int left[2] = {276, 97}, right[2] = {275, 100}, drop[2] = {303, 113};
        const int up[2] = {273, 119}, down[2] = {274, 115};
        for (int a = 0; a < 2; a++) {
            key_left[a] = left[a];
            key_right[a] = right[a];
            key_drop[a] = drop[a];
            key_shift_up[a] = up[a];
            key_shift_down[a] = down[a];
        }
        quit = 0;
        framerate = 50.0f;
        turn_interval_usec = 20000;
        startinglevel = 5;  // the wandering flames: every background step draws from rand()
        piecetypes = 4;
        dbackground = 1;
        scripted::now_us = 7 * 1000000LL + 3000;
        scripted::late_every_us = scripted::escape_at_us = 0;
        scripted::keys_on = false;
        scripted::viewer_keys.clear();
        scripted::key_at.clear();
        scripted::rng = 4242;
        timer_set_source(scripted::clock);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    void TearDown() override {
        timer_set_source(nullptr);
        cpu_player[0] = cpu_player[1] = cpu_none;
        quit = 0;
        s.release();
    }

    // Plays `seconds` of the clock with random keys, then quits; returns the file it was recorded to.
    std::string play_live(int n, int seconds, long long late_every_us = 0) {
        players = n;
        scripted::players_keyed = n;
        scripted::keys_on = true;
        scripted::end_us = scripted::now_us + seconds * 1000000LL;
        scripted::late_every_us = late_every_us;
        scripted::next_late_us = scripted::now_us + late_every_us;
        game();
        scripted::keys_on = false;
        scripted::late_every_us = 0;
        quit = 0;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const std::vector<std::string> files = replay_list(replay_dir());
        return files.empty() ? "" : files[0];
    }

    int verify(const std::string &path, std::string *out, std::string *err) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = replay_verify_file(path.c_str());
        *out = testing::internal::GetCapturedStdout();
        *err = testing::internal::GetCapturedStderr();
        return status;
    }
};

TEST_F(ReplayLoop, TwoPlayersWithManySkippedFramesVerifyExactly) {
    const std::string path = play_live(2, 60, 130000);
    ASSERT_FALSE(path.empty());
    const int32_t live_score[2] = {player[0].score, player[1].score};
    Replay r;
    ASSERT_EQ(replay_load_report(path.c_str(), &r), 1);
    int skipped = 0, actions = 0, checks = 0;
    for (const ReplayTurn &t : decoded_turns(r)) {
        skipped += !t.drawn;
        for (const ReplayEvent &e : t.events) {
            actions += e.kind == rev_action;
            checks += e.kind == rev_check;
        }
    }
    EXPECT_GT(r.result.turns, 1500u);
    EXPECT_GT(skipped, static_cast<int>(r.result.turns / 10)) << "the loaded loop skipped too few frames";
    EXPECT_GT(actions, 30);
    EXPECT_GT(checks, 20);
    RecordProperty("turns", static_cast<int>(r.result.turns));
    RecordProperty("skipped", skipped);
    EXPECT_EQ(r.result.score[0], live_score[0]);
    EXPECT_EQ(r.result.score[1], live_score[1]);

    players = 1;
    std::string out, err;
    EXPECT_EQ(verify(path, &out, &err), 0) << err;
    char want[200];
    snprintf(want, sizeof want,
             "player 1: score %d, level 5 (recorded: score %d, level 5)\n"
             "player 2: score %d, level 5 (recorded: score %d, level 5)\n",
             live_score[0], live_score[0], live_score[1], live_score[1]);
    EXPECT_EQ(out, want);
    EXPECT_EQ(err, "");
    EXPECT_EQ(players, 1) << "the settings come back after a playback";
}

// Whatever decides the random draws, changed in the file, shows as a difference at a named turn.
TEST_F(ReplayLoop, AChangedRecordingIsCaughtAtTheTurnItGoesWrong) {
    time_init();  // as the menu does: the seed is the clock's reading, and a clock never read gives 0
    const std::string path = play_live(1, 20, 90000);
    ASSERT_FALSE(path.empty());
    Replay r;
    ASSERT_EQ(replay_load_report(path.c_str(), &r), 1);
    const std::vector<ReplayTurn> turns = decoded_turns(r);
    size_t first_check = 0;
    while (first_check < turns.size() && turns[first_check].events.empty()) first_check++;
    ASSERT_LT(first_check + 50, turns.size());

    struct Case {
        const char *name;
        void (*change)(ReplayHeader *h, std::vector<ReplayTurn> *t, size_t at);
    };
    const Case cases[] = {
        // Bit 1, not bit 0: the C library deals the same for seeds 0 and 1.
        {"another seed", [](ReplayHeader *h, std::vector<ReplayTurn> *, size_t) { h->seed ^= 2; }},
        {"one background step fewer",
         [](ReplayHeader *, std::vector<ReplayTurn> *t, size_t at) {
             for (size_t i = at; i < t->size(); i++)
                 if ((*t)[i].bg_steps) {
                     (*t)[i].bg_steps--;
                     return;
                 }
         }},
        {"one background step more", [](ReplayHeader *, std::vector<ReplayTurn> *t, size_t at) { (*t)[at].bg_steps++; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReplayHeader h = r.header;
        std::vector<ReplayTurn> changed = turns;
        c.change(&h, &changed, first_check + 1);
        const std::string bad = test_home() + "/changed.gfr";
        write_file(bad, encode_turns(h, changed, r.result));
        std::string out, err;
        EXPECT_EQ(verify(bad, &out, &err), 1);
        unsigned at = 0, of = 0;
        const std::string prefix = "glyphfall: replay '" + bad + "' differs from the recording at turn ";
        ASSERT_EQ(err.compare(0, prefix.size(), prefix), 0) << err;
        ASSERT_EQ(sscanf(err.c_str() + prefix.size(), "%u of %u", &at, &of), 2) << err;
        EXPECT_EQ(of, r.result.turns);
        EXPECT_GE(at, 1u);
        EXPECT_LT(at, of) << "found by a check, before the end";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    }
}

// A recording cut just after a turn that checked the state: its last check changed or gone is a
// difference at that last turn, and the verification fails with it.
TEST_F(ReplayLoop, ADifferenceOnTheLastTurnIsCaught) {
    const std::string path = play_live(1, 20);
    ASSERT_FALSE(path.empty());
    Replay r;
    ASSERT_EQ(replay_load_report(path.c_str(), &r), 1);
    std::vector<ReplayTurn> turns = decoded_turns(r);
    auto has_check = [](const ReplayTurn &t) {
        return std::any_of(t.events.begin(), t.events.end(), [](const ReplayEvent &e) { return e.kind == rev_check; });
    };
    size_t last = turns.size();
    while (last > 0 && !has_check(turns[last - 1])) last--;
    ASSERT_GT(last, 100u) << "the game checked its state too seldom";
    turns.resize(last);
    ReplayResult cut = r.result;
    const std::string cut_path = test_home() + "/cut.gfr";

    // The score and level the cut game ends with, as the verification finds them.
    write_file(cut_path, encode_turns(r.header, turns, cut));
    std::string out, err;
    verify(cut_path, &out, &err);
    ASSERT_EQ(sscanf(out.c_str(), "player 1: score %d, level %d", &cut.score[0], &cut.level[0]), 2) << out;
    write_file(cut_path, encode_turns(r.header, turns, cut));
    ASSERT_EQ(verify(cut_path, &out, &err), 0) << err;

    struct Case {
        const char *name;
        void (*change)(ReplayTurn *last);
    };
    const Case cases[] = {
        {"the last check changed",
         [](ReplayTurn *t) {
             for (ReplayEvent &e : t->events)
                 if (e.kind == rev_check) e.value ^= 1;
         }},
        {"the last check gone",
         [](ReplayTurn *t) {
             t->events.erase(std::remove_if(t->events.begin(), t->events.end(),
                                            [](const ReplayEvent &e) { return e.kind == rev_check; }),
                             t->events.end());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ReplayTurn> changed = turns;
        c.change(&changed.back());
        write_file(cut_path, encode_turns(r.header, changed, cut));
        EXPECT_EQ(verify(cut_path, &out, &err), 1) << out;
        char want[300];
        snprintf(want, sizeof want, "glyphfall: replay '%s' differs from the recording at turn %zu of %zu\n",
                 cut_path.c_str(), last, last);
        EXPECT_EQ(err, want);
    }
}

// A turn carrying a day of a pause menu's background steps: the viewer's Escape is read while they
// are caught up, not after all of them.
TEST_F(ReplayLoop, TheViewerLeavesWhileABackgroundCatchesUp) {
    const std::string live = play_live(1, 2);
    ASSERT_FALSE(live.empty());
    Replay r;
    ASSERT_EQ(replay_load_report(live.c_str(), &r), 1);
    std::vector<ReplayTurn> turns = decoded_turns(r);
    ASSERT_GT(turns.size(), 2u);
    turns[0].bg_steps = replay_turn_steps_max;
    const std::string path = test_home() + "/long-pause.gfr";
    write_file(path, encode_turns(r.header, turns, r.result));
    scripted::push(KEY_ESCAPE, 1);
    scripted::push(KEY_ESCAPE, 0);
    const unsigned steps_before = bg_steps;
    ASSERT_EQ(replay_play_file(path.c_str()), 1);
    EXPECT_LE(bg_steps - steps_before, 2u * replay_steps_between_looks);
}

TEST_F(ReplayLoop, AReplayDoesNotEnterTheHighScoresAgain) {
    for (HighScore &e : topscore) e.score = 1000000;
    const std::string path = play_live(1, 5);
    ASSERT_FALSE(path.empty());
    for (HighScore &e : topscore) {
        e.score = -1;
        strcpy(e.name, "old");
    }
    scripted::push(KEY_RETURN, 1);  // would end a name entry, if one were shown
    std::string out, err;
    EXPECT_EQ(verify(path, &out, &err), 0) << err;
    for (const HighScore &e : topscore) EXPECT_EQ(e.score, -1);
    EXPECT_EQ(key_get_press(), KEY_RETURN);
}

// On screen: right and left switch between 1x, 4x and 16x, P stops the replay, Escape leaves it.
TEST_F(ReplayLoop, ViewerKeysSetTheSpeedPauseAndLeave) {
    const std::string path = play_live(1, 30);
    ASSERT_FALSE(path.empty());
    struct Case {
        const char *name;
        std::vector<int> keys;
        uint32_t lo, hi;  // turns played in the two seconds before Escape
    };
    const Case cases[] = {
        {"real speed", {}, 95, 105},
        {"4x", {KEY_RIGHT}, 380, 420},
        {"16x", {KEY_RIGHT, KEY_RIGHT}, 1500, 1650},
        {"16x is the top", {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, 1500, 1650},
        {"back to 4x", {KEY_RIGHT, KEY_RIGHT, KEY_LEFT}, 380, 420},
        {"1x is the bottom", {KEY_LEFT, KEY_RIGHT}, 380, 420},
        {"paused", {KEY_P}, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripted::viewer_keys = c.keys;
        scripted::escape_at_us = scripted::now_us + 2000000;
        ASSERT_EQ(replay_play_file(path.c_str()), 1);
        EXPECT_GE(replay_turns_played(), c.lo);
        EXPECT_LE(replay_turns_played(), c.hi);
        EXPECT_EQ(sound_muted, 0);
    }
}

// Return leaves a replay as it leaves the game: once the game is over, and not before.
TEST_F(ReplayLoop, ReturnLeavesTheReplayOfAFinishedGameOnly) {
    for (HighScore &e : topscore) e.score = 1000000;  // no name entry after the game
    players = 1;
    scripted::push(303, 1);  // the drop held all game long: the well fills within seconds
    scripted::escape_at_us = scripted::now_us + 20 * 1000000LL;
    game();
    ASSERT_EQ(player[0].dead, 1) << "the game was not over when it was left";
    const std::vector<std::string> files = replay_list(replay_dir());
    ASSERT_FALSE(files.empty());
    Replay r;
    ASSERT_EQ(replay_load_report(files[0].c_str(), &r), 1);
    ASSERT_GT(r.result.turns, 900u);  // the twenty seconds up to Escape

    const long long start = scripted::now_us;
    scripted::key_at = {{start + 100000, KEY_RETURN}, {start + 18 * 1000000LL, KEY_RETURN}};
    scripted::escape_at_us = start + 60 * 1000000LL;  // had neither Return left: Escape ends it
    ASSERT_EQ(replay_play_file(files[0].c_str()), 1);
    EXPECT_NE(scripted::escape_at_us, 0) << "Escape was needed";
    EXPECT_GE(replay_turns_played(), 850u) << "the first Return, early in the game, left";
    EXPECT_LT(replay_turns_played(), r.result.turns) << "left at the second Return, before the end";
}

// Colour 2's blocks are animated; a game that begins part way through one of its frames is
// replayed with the same frame changes, so that the replay's last picture is the game's own.
TEST_F(ReplayLoop, TheReplayEndsOnTheGamesLastPictureWithTheBlocksAnimatedAlike) {
    p_curframe[1] = 1;
    p_timeleft[1] = 0.03f;  // of the frame's 0.1 s
    ASSERT_FALSE(play_live(2, 3).empty());
    const std::vector<uint16_t> live(vscr, vscr + tiny::SCR_W * tiny::SCR_H);
    int animated = 0;
    for (int k = 0; k < 3; k++) animated += static_cast<int>(std::count(live.begin(), live.end(), tiny::block_pixel(0, 2, k)));
    ASSERT_GT(animated, 0) << "no animated block is on screen at the end: the picture shows nothing";

    p_curframe[1] = 0;  // the menus went on animating meanwhile
    p_timeleft[1] = 0.1f;
    scripted::escape_at_us = scripted::now_us + 10 * 1000000LL;  // long after the replay's last turn
    ASSERT_EQ(replay_play_file(replay_list(replay_dir())[0].c_str()), 1);
    int differ = 0;
    for (size_t i = 0; i < live.size(); i++) differ += vscr[i] != live[i];
    EXPECT_EQ(differ, 0) << "pixels that differ from the game's last picture";
}

// A recording's animation state is taken as it stands where it fits the block set, and started
// afresh where it cannot be: a frame beyond the set's or a time its frame never has left.
TEST_F(ReplayLoop, AnimationStateFromARecordingIsTakenOnlyWhereItFits) {
    const float nan = std::nanf("");
    struct Case {
        const char *name;
        int frame;
        float time;
        int want_frame;
        float want_time;
    };
    const Case cases[] = {
        {"part way through a frame", 2, 0.04f, 2, 0.04f},
        {"late by less than a turn", 1, -0.01f, 1, -0.01f},
        {"a frame beyond the set's", 4, 0.04f, 1, 0.1f},
        {"longer than its frame", 0, 0.5f, 0, 0.1f},
        {"late by more than a turn", 0, -0.5f, 0, 0.1f},
        {"not a number", 2, nan, 2, 0.1f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int frame[6] = {0, c.frame, 0, 0, 0, 0};
        float time[6] = {0.1f, c.time, 0.1f, 0.1f, 0.1f, 0.1f};
        pieces_anim_restore(frame, time);
        EXPECT_EQ(p_curframe[1], c.want_frame);
        EXPECT_FLOAT_EQ(p_timeleft[1], c.want_time);
    }
}

TEST_F(ReplayLoop, WithoutHomeTheGameIsPlayedButNotRecorded) {
    unsetenv("HOME");
    testing::internal::CaptureStderr();
    play_live(1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "glyphfall: the game was not recorded: HOME is not set\n");
}

// A person against the computer, and the computer against itself, on a loaded loop: the
// computer's keys are recorded with the person's, and the game verifies exactly without it.
TEST_F(ReplayLoop, GamesOfTheComputerRecordAndVerify) {
    const struct {
        int cpu0, cpu1;
    } cases[] = {{cpu_none, cpu_hard}, {cpu_easy, cpu_normal}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cpu0 << " against " << c.cpu1);
        cpu_player[0] = c.cpu0;
        cpu_player[1] = c.cpu1;
        const std::string path = play_live(2, 40, 130000);
        ASSERT_FALSE(path.empty());
        const int32_t live_score[2] = {player[0].score, player[1].score};
        Replay r;
        ASSERT_EQ(replay_load_report(path.c_str(), &r), 1);
        EXPECT_EQ(r.header.controller[0], c.cpu0);
        EXPECT_EQ(r.header.controller[1], c.cpu1);
        int computer_actions = 0;
        for (const ReplayTurn &t : decoded_turns(r))
            for (const ReplayEvent &e : t.events) computer_actions += e.kind == rev_action && e.player == 1;
        EXPECT_GT(computer_actions, 10);  // a few pieces at least, however soon a well tops out
        std::string out, err;
        EXPECT_EQ(verify(path, &out, &err), 0) << err;
        EXPECT_EQ(err, "");
        char want[200];
        snprintf(want, sizeof want,
                 "player 1: score %d, level 5 (recorded: score %d, level 5)\n"
                 "player 2: score %d, level 5 (recorded: score %d, level 5)\n",
                 live_score[0], live_score[0], live_score[1], live_score[1]);
        EXPECT_EQ(out, want);
        EXPECT_GT(live_score[1], 0);  // the computer blew lines
    }
}

// Keys held at given turns of the live loop, on top of the scripted clock.
namespace held_keys {
struct Step {
    int turn;  // looks at the clock since the game began
    int player_key;  // 0: the window loses the keyboard focus
    int down;
};
std::vector<Step> steps;
int looks;
void clock(struct timeval *tv) {
    for (const Step &s : steps) {
        if (s.turn != looks) continue;
        if (s.player_key) {
            scripted::push(s.player_key, s.down);
            continue;
        }
        SDL_Event e{};
        e.type = SDL_ACTIVEEVENT;
        e.active.state = SDL_APPINPUTFOCUS;
        SDL_PushEvent(&e);
    }
    looks++;
    scripted::clock(tv);
}
}  // namespace held_keys

// With Auto-repeat on, a held left or right moves again 8 turns after the turn of its press, then
// 2 and 3 turns apart (50 ms); each player's keys keep their own schedule, the last of left and right
// pressed is the one that repeats, and the repeated moves are recorded so that the game verifies.
TEST_F(ReplayLoop, HeldMovesRepeatAndTheGameVerifies) {
    using held_keys::Step;
    struct Case {
        const char *name;
        int players, auto_repeat;
        std::vector<Step> steps;
        // per player: the turns (from the player's first press) of the recorded presses, and the column
        // the piece is in at the end
        std::vector<int> presses[2];
        int column[2];
    };
    const Case cases[] = {
        {"off: a held key moves once", 1, 0, {{5, 275, 1}, {40, 275, 0}}, {{0}, {}}, {3, 2}},
        {"held right", 1, 1, {{5, 275, 1}, {32, 275, 0}}, {{0, 8, 11, 13, 16, 18, 21, 23, 26}, {}}, {4, 2}},
        {"a tap does not repeat", 1, 1, {{5, 276, 1}, {6, 276, 0}}, {{0}, {}}, {1, 2}},
        {"released before the first repeat", 1, 1, {{5, 276, 1}, {12, 276, 0}}, {{0}, {}}, {1, 2}},
        {"right, then left while right is still down", 1, 1,
         {{5, 275, 1}, {20, 276, 1}, {25, 275, 0}, {40, 276, 0}},
         {{0, 8, 11, 13, 15, 23, 26, 28, 31, 33}, {}}, {0, 2}},
        {"two players, each on its own schedule", 2, 1,
         {{5, 276, 1}, {9, 100, 1}, {30, 276, 0}, {30, 100, 0}},
         {{0, 8, 11, 13, 16, 18, 21, 23}, {0, 8, 11, 13, 16, 18}}, {0, 4}},
        // with the game going on: the release goes to the other window, and the repeat ends all the same
        {"the focus lost while held", 1, 1, {{5, 275, 1}, {15, 0, 0}}, {{0, 8}, {}}, {4, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string &f : replay_list(replay_dir())) remove(f.c_str());
        auto_repeat = c.auto_repeat;
        players = c.players;
        startinglevel = 1;  // slow: no piece lands in the second the keys are held
        held_keys::steps = c.steps;
        held_keys::looks = 0;
        scripted::end_us = scripted::now_us + 50 * 20000LL;
        scripted::keys_on = false;
        timer_set_source([](struct timeval *tv) {
            if (scripted::now_us >= scripted::end_us) quit = 1;
            held_keys::clock(tv);
        });
        pause_on_focus_loss = 0;
        game();
        pause_on_focus_loss = 1;
        quit = 0;
        timer_set_source(scripted::clock);
        for (int n = 0; n < c.players; n++) EXPECT_EQ(player[n].piece_x, c.column[n]) << "player " << n + 1;

        const std::vector<std::string> files = replay_list(replay_dir());
        ASSERT_EQ(files.size(), 1u);
        Replay r;
        ASSERT_EQ(replay_load_report(files[0].c_str(), &r), 1);
        std::vector<int> presses[2];
        int first[2] = {-1, -1};
        const std::vector<ReplayTurn> turns = decoded_turns(r);
        for (size_t t = 0; t < turns.size(); t++)
            for (const ReplayEvent &e : turns[t].events) {
                if (e.kind != rev_action || !e.pressed) continue;
                if (first[e.player] < 0) first[e.player] = static_cast<int>(t);
                presses[e.player].push_back(static_cast<int>(t) - first[e.player]);
            }
        EXPECT_EQ(presses[0], c.presses[0]);
        EXPECT_EQ(presses[1], c.presses[1]);

        auto_repeat = 1 - c.auto_repeat;  // the playback takes the moves from the file, not the setting
        std::string out, err;
        EXPECT_EQ(verify(files[0], &out, &err), 0) << err;
        EXPECT_EQ(err, "");
    }
    auto_repeat = 0;
}

// ---- The Replays screen's lines ----

TEST(ReplayList, EachLineShowsDateWhoScoresLevelAndLength) {
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        const char *name;
        int players_in_game, computer, score0, score1, level_reached;
        uint32_t turns;
        const char *want;
    };
    const Case cases[] = {
        {"one player", 1, 0, 12500, 0, 4, 50 * 151, "11-14 22:13 1P 12500 L4 2:31"},
        {"two players", 2, 0, 3000, 500, 1, 50 * 59 + 49, "11-14 22:13 2P 3000/500 L1 0:59"},
        {"against the computer", 2, 2, 0, 7000, 2, 50 * 600, "11-14 22:13 CPU 0/7000 L2 10:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Replay r;
        r.header = sample_header(c.players_in_game);  // 1700000000: 2023-11-14 22:13:20 UTC
        r.header.controller[1] = c.computer;
        r.result = ReplayResult{c.turns, {c.score0, c.score1}, {c.level_reached, c.level_reached}};
        EXPECT_EQ(replay_entry_line("/x/20231114-221320-01.gfr", &r), c.want);
    }
    // A date beyond the calendar's years is shown from the file's name.
    Replay far;
    far.header = sample_header(1);
    far.result = ReplayResult{50, {7, 0}, {1, 0}};
    for (int64_t date : {INT64_MAX, INT64_MIN, int64_t(1) << 60}) {
        far.header.date = date;
        EXPECT_EQ(replay_entry_line("/x/20231114-221320-01.gfr", &far), "11-14 22:13 1P 7 L1 0:01") << date;
    }
    EXPECT_EQ(replay_entry_line("/x/20231114-221320-01.gfr", nullptr), "11-14 22:13 unreadable");
    EXPECT_EQ(replay_entry_line("/x/odd.gfr", nullptr), "? unreadable");
    unsetenv("TZ");
    tzset();
}
