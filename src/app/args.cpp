// The command line: options that override the stored settings for this run.
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include "app/app.h"
#include "app/version.h"
#include "cpu/cpu.h"
#include "game/game.h"
#include "net/net.h"
#include "sound/sound.h"
#include "util/global.h"
#include "util/numread.h"

// A decimal integer at the start of the argument; one beyond the int range is as bad as none.
static int read_int(const char *s, int *v) { return num_scan_int(s, INT_MIN, INT_MAX, v); }

// One option with a single value: store it, then test its range.
static int int_option(const char *arg, int *var, int lo, int hi) {
    // Reading into a local keeps *var as it was when the argument holds no number. A number out of
    // range is still stored: "+l 12" leaves startinglevel at 12 and returns 0, so a caller must
    // give up on 0 and not carry on with the setting.
    int v;
    if (!read_int(arg, &v)) return 0;
    *var = v;
    return v >= lo && v <= hi;
}

// The five keys of one player, in the command line's order: left, right, shift up, shift down, drop.
static int key_option(char **vals, int first_pos, int p) {
    // p indexes the two-element key arrays; process_args derives it from the option's last
    // character, which is '1' or '2'.
    assert(p == 0 || p == 1);
    // This order belongs to the command line alone. The configuration file puts drop third, before
    // the two shift keys, so the two lists can't be swapped for each other.
    int *keys[5] = {&key_left[p], &key_right[p], &key_shift_up[p], &key_shift_down[p], &key_drop[p]};
    int good = 0;
    // All five values are read even after a bad one, and each good one is stored at once. Only a
    // count of 5 makes the option succeed.
    for (int i = 0; i < 5; i++) good += read_int(vals[i], keys[i]);
    if (good == 5) return 1;
    fprintf(stderr, "Wrong keys for player 1 (param %d \"%s\")\n", first_pos + 4, vals[4]);  // one text serves both players
    return 0;
}

// Shared by both values of +cpu; pos is the argument's index in argv and serves only the message.
static int strength_option(const char *arg, int *var, int pos) {
    if (int_option(arg, var, cpu_strength_min, cpu_strength_max)) return 1;
    fprintf(stderr, "Wrong CPU strength #(must be %d-%d) param %d '%s'\n", cpu_strength_min, cpu_strength_max, pos, arg);
    return 0;
}

// "+cpu N": a game against the computer at strength N starts at once, the computer playing
// player 2; "+cpu N M": the computer at strength M plays player 1 as well.
static int cpu_option(int argc, char **argv, int *i) {
    // Here i still points at "+cpu" itself, so a strength must exist at i + 1 before it is read.
    if (*i + 1 >= argc) {
        fprintf(stderr, "missing value\n");
        return 0;
    }
    *i += 1;
    if (!strength_option(argv[*i], &cpu_player[1], *i)) return 0;
    // Player 1 is set back to a human first, so that a single strength leaves no computer there
    // from an earlier +cpu.
    cpu_player[0] = cpu_none;
    // A following argument that starts with '+' is the next option, not a second strength. "+cpu 2
    // 3" gives player 2 strength 2 and player 1 strength 3, while "+cpu 2 +l 5" leaves player 1
    // human and i on the 2.
    if (*i + 1 < argc && argv[*i + 1][0] != '+') {
        *i += 1;
        if (!strength_option(argv[*i], &cpu_player[0], *i)) return 0;
    }
    // The computer takes a player's place, so the game has to be a two-player one, and it starts
    // without the menu.
    players = 2;
    immedstart = 1;
    return 1;
}

// "+host [PORT]": a network game is hosted at once; "+join HOST[:PORT]": one is joined.
static int net_option(int argc, char **argv, int *i) {
    const char *a = argv[*i];
    // The same test as in cpu_option: an argument beginning with '+' is an option and doesn't
    // count as the port or address.
    const bool has_value = *i + 1 < argc && argv[*i + 1][0] != '+';
    // The caller passes only "+host" and "+join", so the letter after the plus tells them apart.
    if (a[1] == 'h') {
        net_arg_mode = 1;
        // The default port is set before the value is looked at, so a bare "+host" is already
        // complete here.
        net_arg_port = net_default_port;
        if (!has_value) return 1;
        *i += 1;
        int port;
        if (!num_scan_int(argv[*i], 1, 65535, &port)) {
            fprintf(stderr, "Wrong port #(must be 1-65535) param %d '%s'\n", *i, argv[*i]);
            return 0;
        }
        // The range test above limits port to 65535, so the narrowing loses nothing.
        net_arg_port = static_cast<uint16_t>(port);
        return 1;
    }
    if (!has_value) {
        fprintf(stderr, "missing value\n");
        return 0;
    }
    *i += 1;
    // The parsed host and port only prove that the address is well formed; what is kept for later
    // is the argument's own text.
    std::string host;
    uint16_t port;
    if (!net_parse_address(argv[*i], &host, &port)) {
        fprintf(stderr, "Wrong address param %d '%s'\n", *i, argv[*i]);
        return 0;
    }
    // The mode is set last, so a refused address doesn't switch to joining.
    net_arg_mode = 2;
    net_arg_address = argv[*i];
    return 1;
}

// Tells glyphfall_main how to treat a block set the data set lacks: one from the configuration
// falls back to 0, one given with +b ends the program.
int setn_on_command_line;
const char *script_arg_file, *shots_arg_dir;
// Seed 0 is valid, so a separate flag has to say whether +seed was given.
int seed_arg, seed_arg_given;

// Runs after the configuration is loaded and config_remember has noted its values, so options
// override the stored settings and count as changes of this run when saving. Options act from left
// to right, and the first bad one returns 0 with the earlier ones already in force; glyphfall_main
// then ends.
int process_args(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        int left = argc - 1 - i;  // arguments after this one
        if (strncmp(a, "+data", 5) == 0) {
            if (left < 1) return 0;
            const char *name = argv[++i];
            // The same limit that rc_load applies to the name in the run-control file; it must be
            // tested before the copy, as strcpy checks no length.
            if (strlen(name) > dataset_name_max) {
                fprintf(stderr, "dataset name too long\n");
                return 0;
            }
            strcpy(dataset, name);
        } else if (!strcmp(a, "+replay") || !strcmp(a, "+verify")) {
            if (left < 1) {
                fprintf(stderr, "missing value\n");
                return 0;
            }
            replay_arg_file = argv[++i];
            // Both options share replay_arg_file, so if both are given the last one decides the
            // file and the mode.
            replay_arg_verify = a[1] == 'v';
        } else if (!strcmp(a, "+script") || !strcmp(a, "+shots") || !strcmp(a, "+seed")) {
            if (left < 1) {
                fprintf(stderr, "missing value\n");
                return 0;
            }
            const char *v = argv[++i];
            // The three names share their first letter, so the second one decides: 'c' for
            // +script, 'h' for +shots, and what remains is +seed.
            if (a[2] == 'c') {
                script_arg_file = v;
            } else if (a[2] == 'h') {
                shots_arg_dir = v;
            } else if (int_option(v, &seed_arg, 0, INT_MAX)) {
                seed_arg_given = 1;
            } else {
                fprintf(stderr, "Wrong seed param %d '%s'\n", i, v);
                return 0;
            }
        } else if (strcmp(a, "+a8") == 0) {
            // Only the sound configuration changes here; glyphfall_main opens the sound device
            // later, with sound_init.
            sound_cfg_8bit();
        } else if (!strcmp(a, "+p") || !strcmp(a, "+d") || !strcmp(a, "+l") || !strcmp(a, "+b")) {
            if (left < 1) {
                fprintf(stderr, "missing value\n");
                return 0;
            }
            const char *v = argv[++i];
            switch (a[1]) {
            case 'p':
                if (!int_option(v, &players, 1, 2)) {
                    fprintf(stderr, "Wrong # of players param %d '%s'\n", i, v);
                    return 0;
                }
                // Naming the number of players also starts the game at once, which +d, +l and +b
                // don't do.
                immedstart = 1;
                break;
            case 'd':
                // The range is the one config_read_settings clamps to, but a wrong value here is
                // refused instead of corrected.
                if (!int_option(v, &piecetypes, 4, 6)) {
                    fprintf(stderr, "Wrong difficulty #(must be %d-%d) param %d '%s'\n", 4, 6, i, v);
                    return 0;
                }
                break;
            case 'l':
                if (!int_option(v, &startinglevel, 1, 10)) {
                    fprintf(stderr, "Wrong startinglevel #(must be 1-10) param %d '%s'\n", i, v);
                    return 0;
                }
                break;
            default:  // the upper bound depends on the data set and is tested at start-up
                if (!int_option(v, &setn, 0, INT_MAX)) {
                    fprintf(stderr, "Wrong blockset #(must be >=0) param %d '%s'\n", i, v);
                    return 0;
                }
                // Set only after a good value, so that start-up reports a set that is too high
                // instead of replacing it with 0.
                setn_on_command_line = 1;
                break;
            }
        } else if (!strcmp(a, "+cpu")) {
            // The helper gets the address of i because it takes one or two values and must leave i
            // on the last one used.
            if (!cpu_option(argc, argv, &i)) return 0;
        } else if (!strcmp(a, "+host") || !strcmp(a, "+join")) {
            if (!net_option(argc, argv, &i)) return 0;
        } else if (!strcmp(a, "+games")) {
            if (left < 1) {
                fprintf(stderr, "missing value\n");
                return 0;
            }
            // The increment happens inside the call, so the message below already names the
            // value's position, not the option's.
            if (!int_option(argv[++i], &net_games_limit, 1, 10000)) {
                fprintf(stderr, "Wrong # of games param %d '%s'\n", i, argv[i]);
                return 0;
            }
        } else if (!strcmp(a, "+k1") || !strcmp(a, "+k2")) {
            if (left < 5) {
                fprintf(stderr, "missing value\n");
                return 0;
            }
            // The digit becomes a player index: '1' gives 0 and '2' gives 1. The values start one
            // past the option.
            if (!key_option(argv + i + 1, i + 1, a[2] - '1')) return 0;
            // Skips the five keys; the loop's own step then reaches the next option. With "+k1" at
            // 1, i becomes 6 and the next option is read at 7.
            i += 5;
        } else {
            fprintf(stderr, "Wrong param #%d '%s'\n", i, a);
            return 0;
        }
    }
    return 1;
}

// Written out by hand, so the ranges and defaults in it must be changed together with the checks
// in process_args and net_option.
static const char usage_text[] =
    "Usage: glyphfall [options]\n"
    "\n"
    "  +p N             start a game with N (1 or 2) players at once\n"
    "  +d N             difficulty: number of colours, 4 (Easy) to 6 (Hard)\n"
    "  +l N             starting level, 1 to 10\n"
    "  +b N             block set, 0 up to the data set's last\n"
    "  +k1 L R U D X    player 1's keys as SDL key numbers: left, right, cycle up, cycle down, drop\n"
    "  +k2 L R U D X    the same for player 2\n"
    "  +data NAME       use another data set (at most 32 characters)\n"
    "  +a8              8-bit sound output\n"
    "  +cpu N [M]       play the computer at strength N, 1 (Easy) to 3 (Hard), at once; with M the\n"
    "                   computer at strength M plays player 1 too\n"
    "  +host [PORT]     host a network game at once (UDP port, default 24750)\n"
    "  +join HOST[:PORT]  join the network game hosted there\n"
    "  +games N         with +cpu and +host or +join: the computer plays N games, then leaves\n"
    "  +replay FILE     watch a recorded game\n"
    "  +verify FILE     replay a recorded game without a display and check its result\n"
    "  +script FILE     play the keys and pads of a script, turn by turn, as fast as the machine goes\n"
    "  +shots DIR       where a script's pictures go (the working directory without it)\n"
    "  +seed N          the pieces and the computer's play from seed N, the same every time\n"
    "  --help           show this table and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Settings given on the command line are saved with the configuration when the program ends.\n";

// Looks through all arguments before process_args judges them, so "--help" works even beside a
// wrong option. If both options are present, the first one wins.
int info_option(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--help") == 0) {
            fputs(usage_text, stdout);
            return 1;
        }
        if (strcmp(argv[i], "--version") == 0) {
            printf("glyphfall %s\n", glyphfall_version);
            return 1;
        }
    }
    return 0;
}
