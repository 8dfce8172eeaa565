// Games played by the computer with no display and no sound: the rules and the keys only.
#pragma once

struct CpuMatch {
    int strength[2];   // the computer playing each player; cpu_none for player 2 makes a one-player game
    unsigned seed;     // the rules' rand() and the computers' own streams
    int piecetypes;    // colours in play, 4 to 6
    int startinglevel;
    int turn_limit;    // a game still going after this many turns ends undecided
    int level_limit;   // a one-player game ends once it reaches this level; 0: never
};

struct CpuMatchResult {
    int winner;    // the player left standing; -1 for a tie or an undecided game
    int turns;     // turns played
    int level;     // level reached
    int score[2];
    int pieces[2]; // pieces that each player landed
};

CpuMatch cpu_match_default(int strength0, int strength1, unsigned seed);  // 5 colours, level 1, 30 minutes
CpuMatchResult cpu_match_run(const CpuMatch &m);
