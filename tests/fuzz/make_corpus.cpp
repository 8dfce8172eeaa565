// Makes the seed corpus of every fuzz target from the generated data set and the text seeds:
// make_corpus DATA_DIR SEED_DIR OUT_DIR. Targets that read two files get them joined by a zero byte.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>
#include "game/game.h"
#include "net/net.h"
#include "replay/replay.h"

namespace fs = std::filesystem;

// Fills one directory per fuzz target under OUT_DIR, with seeds from three sources: files copied
// or joined from the data set, hand-written seeds, and network messages and replays built here
// with the game's own encoders. main empties OUT_DIR, runs the copying steps and then the
// generators, and nearly all of them read through slurp or write through put. An unreadable file
// throws, which main turns into a message and exit status 1. The marker .made is written last, so
// it exists only after a run that got through every step.
static std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

static void put(const fs::path &dir, const std::string &name, const std::string &bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Every file of data whose name ends with ext goes to the corpus of reader.
static void copy_matching(const fs::path &data, const fs::path &out, const char *reader,
                          const std::string &ext) {
    for (const auto &e : fs::directory_iterator(data)) {
        const std::string n = e.path().filename().string();
        // The size test must come first: for a name shorter than ext the unsigned subtraction
        // would wrap round to a huge position.
        if (n.size() >= ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
            put(out / reader, n, slurp(e.path()));
    }
}

static void pair(const fs::path &data, const fs::path &out, const char *reader, const std::string &stem,
                 const char *first_ext, const char *second_ext) {
    // The zero byte is built with a count because a "\0" literal would append nothing. fuzz_split
    // cuts at the first zero byte, so the first file must not contain one itself.
    put(out / reader, stem,
        slurp(data / (stem + first_ext)) + std::string(1, '\0') + slurp(data / (stem + second_ext)));
}

static std::string net_bytes(const NetMessage &m) {
    uint8_t b[net_message_max];
    const size_t n = net_encode(m, b, sizeof b);
    return std::string(reinterpret_cast<const char *>(b), n);
}

// Messages of each kind a game sends: alone, and as a run of datagrams each led by its length.
static void net_seeds(const fs::path &out) {
    // All four start zeroed, so fields not set below are encoded as zero.
    NetMessage hello = {}, start = {}, inputs = {}, leave = {};
    hello.type = msg_hello;
    hello.hello.protocol = net_protocol_version;
    strcpy(hello.hello.version, "1.0.0");
    strcpy(hello.hello.dataset, "gf320");
    hello.hello.options = NetOptions{5, 1, 0, 1};
    start.type = msg_start;
    start.start = NetStart{1, 5, 4, NetOptions{5, 1, 0, 1}};
    inputs.type = msg_inputs;
    inputs.inputs.game = 1;
    inputs.inputs.first = 4;
    inputs.inputs.ack = 4;
    inputs.inputs.has_check = 1;
    inputs.inputs.check_turn = 10;
    inputs.inputs.count = 3;
    // Of the three records only the middle one has a length, so the seed holds an empty record on
    // either side of a filled one.
    inputs.inputs.records[1].len = 2;
    leave.type = msg_leave;
    leave.flag = leave_desync;
    leave.turn = 40;
    std::string run;
    for (const NetMessage *m : {&hello, &start, &inputs, &leave}) {
        const std::string b = net_bytes(*m);
        put(out / "net", "message-" + std::to_string(m->type), b);
        // This is the framing session_fed reads back. The length is a single byte, so a message
        // must not exceed 255 bytes.
        run += std::string(1, static_cast<char>(b.size())) + b;
    }
    put(out / "net", "a-game", run);
}

static ReplayEvent event(int kind, int player, int action, uint32_t value) {
    ReplayEvent e = {};
    e.kind = static_cast<uint8_t>(kind);
    e.player = static_cast<uint8_t>(player);
    e.action = static_cast<uint8_t>(action);
    e.pressed = 1;
    e.value = value;
    return e;
}

// A short game written by the replay writer: quiet stretches, skipped turns, every kind of event.
static std::string replay_seed(int players, int computer) {
    ReplayHeader h = {};
    h.version = replay_version;
    h.date = 1790000000;
    h.players = players;
    h.controller[1] = computer;
    h.piecetypes = 5;
    h.startinglevel = 1;
    h.dbackground = 1;
    snprintf(h.dataset, sizeof h.dataset, "gf320");
    h.board_x_size = 5;
    h.board_y_size = 13;
    h.board_x_center = 2;
    h.box_x_size = h.box_y_size = 16;
    h.seed = 12345;
    h.wave_phase = 0x3F000000;
    ReplayWriter w;
    replay_writer_reset(&w);
    // The first field is 0 for i = 0, 5, 10 up to 35, which makes 8 of these 40 turns differ from
    // the rest.
    for (int i = 0; i < 40; i++) replay_writer_turn(&w, ReplayTurn{i % 5 != 0, 1, {}});
    for (int p = 0; p < players; p++) {
        replay_writer_turn(
            &w, ReplayTurn{1, 1, {event(rev_action, p, act_left, 0), event(rev_action, p, act_drop, 0)}});
        replay_writer_turn(&w, ReplayTurn{1, 0, {event(rev_check, p, 0, 0xA5C3)}});
    }
    replay_writer_turn(&w, ReplayTurn{1, 300, {event(rev_pause, 0, 0, 0), event(rev_sound, 0, 0, 4)}});
    replay_writer_turn(&w, ReplayTurn{0, 2, {event(rev_background, 0, 0, 0), event(rev_blockset, 0, 0, 1)}});
    for (int i = 0; i < 70; i++) replay_writer_turn(&w, ReplayTurn{1, 0, {}});
    replay_writer_finish(&w);
    // The turn count comes from the writer, since fuzz_replay aborts if an accepted file plays a
    // different number of turns than its result states. With one player there are 40 + 2 + 2 + 70
    // = 114 calls to replay_writer_turn, with two players 116.
    const ReplayResult r = {w.turns, {1500, players == 2 ? 700 : 0}, {2, players == 2 ? 1 : 0}};
    const std::vector<uint8_t> bytes = replay_encode(h, w.body, r);
    return std::string(bytes.begin(), bytes.end());
}

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: make_corpus DATA_DIR SEED_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path data = argv[1], seeds = argv[2], out = argv[3];
    try {
        // Clearing first also removes the .made of an earlier run, so a run that fails later
        // leaves no marker behind.
        fs::remove_all(out);
        copy_matching(data, out, "pcx", ".pcx");
        copy_matching(data, out, "pictures", ".pcx");
        copy_matching(data, out, "palette", ".col");
        copy_matching(data, out, "dataset_cfg", ".cfg");
        copy_matching(data, out, "sound", ".snd");
        for (const char *font : {"fontn", "fonth"}) pair(data, out, "font", font, ".txt", ".pcx");
        for (const auto &e : fs::directory_iterator(data)) {
            const std::string n = e.path().filename().string();
            // Nine characters fit names such as s00p1.txt, the form fuzz_blockset loads. Each
            // needs a .pcx of the same stem, or slurp throws and the whole run stops.
            if (n.size() == 9 && n[0] == 's' && e.path().extension() == ".txt")
                pair(data, out, "blockset", e.path().stem().string(), ".txt", ".pcx");
        }
        // Each directory in SEED_DIR is named after the corpus it feeds. These files come after
        // the data set copies, so one with the same name replaces the copy.
        for (const auto &dir : fs::directory_iterator(seeds))
            for (const auto &e : fs::directory_iterator(dir.path()))
                put(out / dir.path().filename(), e.path().filename().string(), slurp(e.path()));
        put(out / "replay", "one-player", replay_seed(1, ctrl_person));
        put(out / "replay", "two-players", replay_seed(2, ctrl_person));
        put(out / "replay", "against-the-computer", replay_seed(2, 3));
        net_seeds(out);
        put(out, ".made", "");
    } catch (const std::exception &err) {
        std::cerr << "make_corpus: " << err.what() << "\n";
        return 1;
    }
    return 0;
}
