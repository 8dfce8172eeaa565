// A recording's turns as a list, and a list of turns written back into a recording, so that a test
// can change one turn of a game and see what the verification makes of it.
#pragma once
#include <cstdint>
#include <vector>
#include "replay/replay.h"

inline std::vector<ReplayTurn> decoded_turns(const Replay &r) {
    std::vector<ReplayTurn> out;
    ReplayCursor c;
    replay_cursor_init(&c, r.body);
    ReplayTurn t;
    while (replay_cursor_next(&c, &t) == 1) out.push_back(t);
    return out;
}

// The file of a game with these turns; the result's turn count is theirs.
inline std::vector<uint8_t> encode_turns(const ReplayHeader &h, const std::vector<ReplayTurn> &turns,
                                         ReplayResult r) {
    ReplayWriter w;
    replay_writer_reset(&w);
    for (const ReplayTurn &t : turns) replay_writer_turn(&w, t);
    replay_writer_finish(&w);
    r.turns = w.turns;
    return replay_encode(h, w.body, r);
}
