// Replays: every game recorded as its seed and each turn's inputs, watched again, and verified.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int replay_version = 1;
constexpr int replay_dataset_max = 32;
constexpr size_t replay_file_max = 8u << 20;      // a day of frantic play stays far below this
constexpr uint32_t replay_turns_max = 50u * 86400;  // a day at 50 turns per second
// Background steps in one turn: the game's own and those of a pause menu left open for at most a day.
constexpr uint32_t replay_turn_steps_max = replay_turns_max;
constexpr int replay_steps_between_looks = 4096;  // a viewer catching up reads its keys this often
constexpr int replay_keep_recent = 20;              // the last games kept
constexpr int replay_keep_best = 5;                 // and the best one-player games, never pruned

// Who controls a player: a person, or the computer at a strength of 1 and up.
enum ReplayController { ctrl_person = 0 };

struct ReplayHeader {
    int version;
    int64_t date;  // seconds since the epoch
    int players;
    int controller[2];
    int piecetypes, startinglevel, setn, dbackground;
    char dataset[replay_dataset_max + 1];
    int board_x_size, board_y_size, board_x_center;
    int box_x_size, box_y_size;
    uint32_t seed;
    // How the screen looked when the game began: the wave's phase and the block animations go on
    // across games, so a replay brings them back to show the same pictures.
    uint32_t wave_phase;  // the bits of a float
    int anim_frame[6];
    uint32_t anim_time[6];  // the bits of floats
};

struct ReplayResult {
    uint32_t turns;
    int32_t score[2];
    int32_t level[2];
};

// What happened in one turn besides the clock: a player's action, a game key, a change made in the
// pause menu, or a check of a player's state taken after the turn machines ran.
enum ReplayEventKind { rev_action, rev_pause, rev_sound, rev_background, rev_blockset, rev_check };

struct ReplayEvent {
    uint8_t kind;
    uint8_t player;   // rev_action, rev_check
    uint8_t action;   // rev_action: a PlayerAction
    uint8_t pressed;  // rev_action
    uint8_t early;    // rev_action: applied before the turn machines ran
    uint32_t value;   // rev_sound: sound number; rev_background, rev_blockset: new value; rev_check: hash
};

struct ReplayTurn {
    int drawn;          // the live loop drew this turn (it was not behind the clock)
    uint32_t bg_steps;  // background steps (each draws from rand()) before the turn machines ran
    std::vector<ReplayEvent> events;
};

// A decoded file: header, the encoded turns and the recorded result.
struct Replay {
    ReplayHeader header;
    std::vector<uint8_t> body;
    ReplayResult result;
    int top_set;  // the highest block set the game shows: the header's or a change in the turns
};

// Encoding. The writer packs turns as they come; quiet turns are run-length coded.
struct ReplayWriter {
    std::vector<uint8_t> body;
    uint32_t turns;
    uint32_t run;        // quiet turns waiting to be written
    uint8_t run_flags;   // drawn and stepped, the same for all of them
};
void replay_writer_reset(ReplayWriter *w);
void replay_writer_turn(ReplayWriter *w, const ReplayTurn &t);
void replay_writer_finish(ReplayWriter *w);
uint32_t replay_checksum(const uint8_t *p, size_t n);  // the CRC-32 that ends every file
std::vector<uint8_t> replay_encode(const ReplayHeader &h, const std::vector<uint8_t> &body, const ReplayResult &r);

// Decoding. replay_decode checks the whole file, body included; on failure it returns 0 and puts a
// short reason in why ("truncated", "corrupted", ...).
int replay_decode(const uint8_t *data, size_t size, Replay *out, std::string *why);

struct ReplayCursor {
    const uint8_t *p, *end;
    uint32_t run_left;
    uint8_t run_flags;
    uint32_t turn;
};
void replay_cursor_init(ReplayCursor *c, const std::vector<uint8_t> &body);
// 1 with the next turn in t, 0 at the end of the body, -1 when the body is malformed.
int replay_cursor_next(ReplayCursor *c, ReplayTurn *t);

// Files. replay_load prints nothing; replay_load_report prints one line naming the file on failure.
int replay_load(const char *path, Replay *out, std::string *why);
int replay_load_report(const char *path, Replay *out);
int replay_save(const char *path, const std::vector<uint8_t> &data);  // atomic; one line on failure
std::string replay_dir(void);  // ~/.glyphfall/replays
// A free name for a game of that date, claimed by making it empty; "" (with a line) when none can be.
std::string replay_new_path(const std::string &dir, int64_t date);
// Deletes what is neither among the last replay_keep_recent games nor among the
// replay_keep_best best one-player games.
void replay_prune(const std::string &dir);
// Replay files of a directory, newest first.
std::vector<std::string> replay_list(const std::string &dir);

// Whether a file recorded with another data set or well can be played here; prints why not.
int replay_fits_here(const char *path, const ReplayHeader &h);
int replay_fits_here(const char *path, const Replay &r);  // the block sets of its turns too

// The game loop's hooks. When nothing is being played back, the game is recorded.
extern int replay_controller[2];  // set before game() by whoever drives a player
void replay_game_begin(void);     // seeds the generator and starts recording or playback
void replay_turn_begin(int drawn);  // drawn: the loop draws this turn; playback: the recorded background steps
void replay_before_update(void);
void replay_after_update(void);
void replay_note_action(int player, int action, int pressed);  // from player_action
void replay_note_key(int key);                                  // game keys that matter: P, digits
int replay_events(void);          // playback: applies the turn's events; 0 when recording
int replay_wait(void);            // playback: paces the turns; returns the turns count
void replay_turn_end(void);
int replay_game_end(void);        // recording: writes the file; 1 after a playback
void replay_tidy(void);           // after the score is saved: prunes the directory of a new recording
int replay_playing(void);
// A network game: the next recording deals from the host's seed, and ends with the turn that ends
// the game, so that both machines keep the same turns.
void replay_use_seed(uint32_t seed);
void replay_end_at_gameover(void);
uint32_t replay_turns_played(void);  // turns of the last playback that ran

// A line of the Replays screen: date, players, score(s), level reached, length; r null: unreadable.
std::string replay_entry_line(const std::string &path, const Replay *r);

// Playback and verification.
int replay_play_file(const char *path);  // on screen; returns when the viewer leaves
int replay_verify_file(const char *path);  // exit status: 0 when the result matches, else 1
uint16_t replay_state_hash(int player);
