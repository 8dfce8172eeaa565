// The computer's choice of placement: each column and colour order played out on a copy of the
// well (lines, chains, rows sent), the stack that is left weighed, Hard looking one piece ahead.
#include <cstring>
#include "cpu/cpu.h"
#include "game/game.h"

static constexpr int max_cols = 8, max_rows = 16;  // the rules' well is 5 x 13
static constexpr int stride = max_cols + 2;         // a border cell on either side of a row
static constexpr int placements_max = max_cols * 3;
static constexpr int hard_expanded = 4;  // Hard looks ahead from this many of its best first placements
static constexpr unsigned char edge = 0xff;  // the border: equal to no colour and not empty

// A copy of the visible well inside a border of edge cells, so that no walk along a line needs
// a bounds test. Blocks in the hidden rows are left out: a piece that reaches them ends the game.
struct Well {
    int w, h;
    unsigned char g[(max_rows + 2) * stride];
    int height[max_cols];  // one above the highest block of each column
};

static constexpr int cell_at(int x, int y) { return (y + 1) * stride + x + 1; }

// What one placement does.
struct Outcome {
    int dead;
    int cleared;  // blocks blown
    int points;   // the rules' score for the settled turn
    int sent;     // rows it pushes into the opponent's well
};

// The weights of the stack and of what a placement makes.
struct Weights {
    int per_point_num, per_point_den;
    int per_cleared;
    int per_row_sent;
    int per_height_sq;
    int near_top;       // each column within reach of the top
    int per_bump;
    int per_open_pair;  // two equal blocks with room for a third
};

static constexpr Weights weights_easy = {1, 2, 20, 400, 6, 4000, 30, 0};
static constexpr Weights weights_full = {1, 1, 60, 1500, 10, 30000, 60, 120};
static constexpr long dead_value = -1000000000L;
static constexpr int easy_slip_percent = 30;

// Right, up, up-right and up-left in the bordered grid.
static constexpr int dirs[4] = {1, stride, stride + 1, stride - 1};

static void heights_compute(Well *wl) {
    for (int x = 0; x < wl->w; x++) {
        int y = wl->h;
        while (y > 0 && !wl->g[cell_at(x, y - 1)]) y--;
        wl->height[x] = y;
    }
}

static int well_copy(Well *wl, const Player *p) {
    if (board_x_size > max_cols || board_y_size > max_rows || board_x_size < 1 || board_y_size < 3) return 0;
    wl->w = board_x_size;
    wl->h = board_y_size;
    memset(wl->g, edge, sizeof wl->g);
    for (int y = 0; y < wl->h; y++)
        for (int x = 0; x < wl->w; x++) wl->g[cell_at(x, y)] = p->board[y * board_x_size + x];
    heights_compute(wl);
    return 1;
}

// The longest line of one colour through a cell along a direction.
static int line_through(const unsigned char *g, int i, int d) {
    const unsigned char colour = g[i];
    int len = 1;
    for (int j = i + d; g[j] == colour; j += d) len++;
    for (int j = i - d; g[j] == colour; j -= d) len++;
    return len;
}

// A settled well holds no line, so a new line must pass through one of the new blocks.
static int makes_line(const Well &wl, int x, int y0) {
    for (int k = 0; k < 3; k++)
        for (int d : dirs)
            if (line_through(wl.g, cell_at(x, y0 + k), d) >= 3) return 1;
    return 0;
}

// One detection pass as the rules make it: every maximal run of three or more is marked and
// counted by its length (longer than five counts as five).
static int lines_mark(const Well &wl, unsigned char *marks, int32_t runs[3]) {
    int found = 0;
    for (int y = 0; y < wl.h; y++)
        for (int x = 0; x < wl.w; x++) {
            const int i = cell_at(x, y);
            const unsigned char colour = wl.g[i];
            if (!colour) continue;
            for (int d : dirs) {
                if (wl.g[i - d] == colour) continue;  // not where the run starts
                int len = 1;
                while (wl.g[i + len * d] == colour) len++;
                if (len < 3) continue;
                for (int k = 0; k < len; k++) marks[i + k * d] = 1;
                runs[line_run_slot(len)] += 1;
                found = 1;
            }
        }
    return found;
}

// Blows the marked blocks and lets every column close up.
static int blow_and_collapse(Well *wl, const unsigned char *marks) {
    int cleared = 0;
    for (int x = 0; x < wl->w; x++) {
        int k = 0;
        for (int y = 0; y < wl->height[x]; y++) {
            const int i = cell_at(x, y);
            if (marks[i]) {
                cleared++;
                continue;
            }
            wl->g[cell_at(x, k++)] = wl->g[i];
        }
        for (int y = k; y < wl->height[x]; y++) wl->g[cell_at(x, y)] = 0;
        wl->height[x] = k;
    }
    return cleared;
}

// Lines and chains until the well settles, scored as the rules score them.
static void settle(Well *wl, Outcome *o) {
    int32_t runs[3] = {0, 0, 0};
    int passes = 0;
    for (;;) {
        unsigned char marks[sizeof wl->g] = {};
        if (!lines_mark(*wl, marks, runs)) break;
        passes++;
        o->cleared += blow_and_collapse(wl, marks);
    }
    const int chain = passes - 1;
    if (chain > 0) o->sent = chain;
    o->points += turn_points(chain, runs);
}

// The piece's colours after a number of cycles (positive up, negative down).
static void colours_cycled(const unsigned char in[3], int cycles, unsigned char out[3]) {
    const int shift = ((cycles % 3) + 3) % 3;  // one cycle up puts the top colour at the bottom
    for (int k = 0; k < 3; k++) out[(k + shift) % 3] = in[k];
}

static Outcome place(Well *wl, int x, const unsigned char colours[3]) {
    Outcome o = {};
    const int y = wl->height[x];
    if (y + 2 >= wl->h) {  // the top block would land above the visible well
        o.dead = 1;
        return o;
    }
    for (int k = 0; k < 3; k++) wl->g[cell_at(x, y + k)] = colours[k];
    wl->height[x] = y + 3;
    if (makes_line(*wl, x, y)) settle(wl, &o);
    return o;
}

// Pairs of equal blocks near the top of the stack whose line still has room for a third.
static int open_pairs(const Well &wl) {
    int n = 0;
    for (int x = 0; x < wl.w; x++)
        for (int y = wl.height[x] - 2 < 0 ? 0 : wl.height[x] - 2; y < wl.height[x]; y++) {
            const int i = cell_at(x, y);
            const unsigned char colour = wl.g[i];
            for (int d : dirs)
                if (wl.g[i + d] == colour && (!wl.g[i + 2 * d] || !wl.g[i - d])) n++;
        }
    return n;
}

// The stack left behind, with the rows already on their way in; higher is better.
static long shape_value(const Well &wl, int pending, const Weights &wt) {
    long v = 0;
    for (int x = 0; x < wl.w; x++) {
        const int h = wl.height[x] + pending;
        v -= static_cast<long>(wt.per_height_sq) * h * h;
        if (h >= wl.h - 4) v -= wt.near_top;
        if (x == board_x_center && h >= wl.h - 5) v -= wt.near_top;  // new pieces enter here
        if (x + 1 < wl.w) {
            const int d = wl.height[x] - wl.height[x + 1];
            v -= static_cast<long>(wt.per_bump) * (d < 0 ? -d : d);
        }
    }
    v += static_cast<long>(wt.per_open_pair) * open_pairs(wl);
    return v;
}

// Whether the next piece, after the rows on their way, still fits where it enters.
static int spawn_free(const Well &wl, int pending) { return wl.height[board_x_center] + pending < wl.h; }

// What the opponent can still take before a new piece no longer fits: rows from the top of
// its spawn column, less the rows already on their way.
static int opponent_room(const Player *opponent) {
    if (!opponent || !opponent->board) return -1;
    int y = board_y_size;
    while (y > 0 && !opponent->board[(y - 1) * board_x_size + board_x_center]) y--;
    return board_y_size - y - opponent->rises;
}

static long gain_value(const Outcome &o, const Weights &wt, int room) {
    if (o.dead) return dead_value;
    long v = static_cast<long>(o.points) * wt.per_point_num / wt.per_point_den;
    v += static_cast<long>(wt.per_cleared) * o.cleared;
    if (players == 2 && o.sent > 0) {
        v += static_cast<long>(wt.per_row_sent) * o.sent;
        if (room >= 0 && o.sent >= room) v += 1000000;  // the opponent's next piece will not fit
    }
    return v;
}

// Turns until the piece, falling at its normal speed, has moved from `pos` pixels above row 0 to
// the row below; the row it is in at turn t, counted one lower than it may be.
static int row_at(int pos, int t) {
    const float fallen = piece_spd * static_cast<float>(t);
    const int left = pos - static_cast<int>(fallen) - 1;
    return (left < 0 ? left - box_y_size + 1 : left) / box_y_size - 1;
}

// Whether the keys for a placement are all pressed before the piece lands or is blocked.
static int reachable(const Well &wl, const Player *p, int x, int cycles, int first_key, int gap) {
    const int pos = p->piece_y * box_y_size + p->piece_yoff;
    const int step = x > p->piece_x ? 1 : -1;
    const int moves = x > p->piece_x ? x - p->piece_x : p->piece_x - x;
    int t = first_key;
    for (int m = 1; m <= moves; m++, t += gap)
        if (wl.height[p->piece_x + m * step] > row_at(pos, t)) return 0;
    const int presses = moves + (cycles < 0 ? -cycles : cycles);
    if (presses == 0) return 1;
    const int last = first_key + (presses - 1) * gap + 1;
    return wl.height[x] <= row_at(pos, last);
}

struct Candidate {
    int x, cycles;
    long gain;   // what the placement makes
    long value;  // gain and the stack after it, or the best of the next piece after it
    Well after;
};

static int candidates_list(const Player *p, const Well &wl, int first_key, int gap, const Weights &wt,
                           int room, Candidate *out) {
    int n = 0;
    for (int x = 0; x < wl.w; x++)
        for (int cycles = -1; cycles <= 1; cycles++) {
            if (!reachable(wl, p, x, cycles, first_key, gap)) continue;
            Candidate &c = out[n];
            c.x = x;
            c.cycles = cycles;
            c.after = wl;
            unsigned char colours[3];
            colours_cycled(p->blocks, cycles, colours);
            const Outcome o = place(&c.after, x, colours);
            c.gain = gain_value(o, wt, room);
            c.value = o.dead ? dead_value : c.gain + shape_value(c.after, p->rises, wt);
            n++;
        }
    return n;
}

// The best value the next piece can make on a well; it has the whole fall to move.
static long next_piece_best(const Player *p, const Well &wl, const Weights &wt, int room) {
    long best = dead_value;
    for (int x = 0; x < wl.w; x++)
        for (int cycles = -1; cycles <= 1; cycles++) {
            Well w2 = wl;
            unsigned char colours[3];
            colours_cycled(p->next, cycles, colours);
            const Outcome o = place(&w2, x, colours);
            if (o.dead) continue;
            // What the next piece makes counts for less than the same made now.
            const long v = gain_value(o, wt, room) / 2 + shape_value(w2, 0, wt);
            if (v > best) best = v;
        }
    return best;
}

// Hard: the best few first placements are judged again by what the next piece can make after
// them; the answer is the best of those.
static int look_ahead(const Player *p, Candidate *c, int n, const Weights &wt, int room) {
    int order[placements_max];
    for (int i = 0; i < n; i++) order[i] = i;
    const int expanded = n < hard_expanded ? n : hard_expanded;
    for (int i = 0; i < expanded; i++) {  // the few best to the front
        int best = i;
        for (int j = i + 1; j < n; j++)
            if (c[order[j]].value > c[order[best]].value) best = j;
        const int t = order[i];
        order[i] = order[best];
        order[best] = t;
    }
    int chosen = order[0];
    for (int i = 0; i < expanded; i++) {
        Candidate &k = c[order[i]];
        if (k.value > dead_value) k.value = k.gain + next_piece_best(p, k.after, wt, room);
        if (k.value > c[chosen].value) chosen = order[i];
    }
    return chosen;
}

CpuPlan cpu_choose(const Player *p, const Player *opponent, int strength, int first_key, uint32_t *rng) {
    CpuPlan plan = {p->piece_x, 0};
    Well wl;
    if (!well_copy(&wl, p)) return plan;
    const CpuPace pace = cpu_pace(strength);
    const Weights &wt = strength == cpu_easy ? weights_easy : weights_full;
    const int room = strength == cpu_hard ? opponent_room(opponent) : -1;
    Candidate c[placements_max];
    const int n = candidates_list(p, wl, first_key, pace.key_gap, wt, room, c);
    if (n == 0) return plan;
    int best = 0;
    if (strength == cpu_hard) {
        best = look_ahead(p, c, n, wt, room);
    } else {
        for (int i = 1; i < n; i++)
            if (c[i].value > c[best].value) best = i;
    }
    // Easy's slip: now and then any other placement, even a poor one, so long as the next piece
    // can still come in.
    if (strength == cpu_easy && cpu_random(rng) % 100 < easy_slip_percent) {
        const int pick = static_cast<int>(cpu_random(rng) % static_cast<uint32_t>(n));
        if (c[pick].value > dead_value && spawn_free(c[pick].after, p->rises)) best = pick;
    }
    plan.x = c[best].x;
    plan.cycles = c[best].cycles;
    return plan;
}
