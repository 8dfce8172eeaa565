// Blowing marked blocks, particle pairs and their flight, and the one-player level advance.
#include <cmath>
#include "rules_fixture.h"

namespace {

using BlowRules = Rules;

float speed_of(int r) { return static_cast<float>(r) * (maxdefspd + maxdefspd) * 0x1p-31f - maxdefspd; }

TEST_F(BlowRules, PairsAreDrawnFromTheRandomStreamAndPushedAtTheHead) {
    start();
    Player &p = player[0];
    srand(5150);
    particle_pair_spawn(&p, 3, 5);
    srand(5150);
    int r[4];
    for (int &v : r) v = rand();
    ASSERT_EQ(particle_count(p), 2);
    const Particle *second = p.particles, *first = second->next;
    EXPECT_EQ(first->vx, speed_of(r[0]));
    EXPECT_EQ(first->vy, speed_of(r[1]));
    EXPECT_EQ(second->vx, speed_of(r[2]));
    EXPECT_EQ(second->vy, speed_of(r[3]));
    for (const Particle *pt : {first, second}) {
        EXPECT_EQ(pt->x, 48.0f);
        EXPECT_EQ(pt->y, 80.0f);
        EXPECT_EQ(pt->elapsed, 0.0f);
        EXPECT_EQ(pt->frame, 2);
    }
}

TEST_F(BlowRules, SpeedsSpanPlusMinusTheMaximum) {
    start();
    Player &p = player[0];
    srand(3);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 500; i++) {
        particle_pair_spawn(&p, 0, 0);
        for (const Particle *pt = p.particles; pt != p.particles->next->next; pt = pt->next) {
            for (float v : {pt->vx, pt->vy}) {
                ASSERT_GE(v, -maxdefspd);
                ASSERT_LE(v, maxdefspd);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    EXPECT_LT(lo, -0.95f * maxdefspd);
    EXPECT_GT(hi, 0.95f * maxdefspd);
    // The extremes of rand() map onto the ends of the range.
    EXPECT_FLOAT_EQ(speed_of(0), -maxdefspd);
    EXPECT_FLOAT_EQ(speed_of(2147483647), maxdefspd);
}

TEST_F(BlowRules, BlowRemovesMarkedBlocksOnly) {
    start();
    Player &p = player[0];
    fill(p, {"123..", ".45.."});
    mark(p, 0, 0) = 1;
    mark(p, 2, 0) = 1;
    mark(p, 1, 1) = 1;
    mark(p, 1, 0) = 2;  // moved by a collapse: the mark goes, the block stays
    mark(p, 2, 1) = 7;
    const int quota = blocksleft, lvl = level;
    player_blow(&p);
    EXPECT_EQ(picture_of(p), (std::vector<std::string>{".2...", "..5.."}));
    for (int i = 0; i < 5 * 13; i++) EXPECT_EQ(p.marks[i], 0) << i;
    EXPECT_EQ(particle_count(p), 6);
    // Cells are taken bottom row first, left to right: the last pair is for (1, 1).
    EXPECT_EQ(p.particles->x, 16.0f);
    EXPECT_EQ(p.particles->y, 16.0f);
    EXPECT_EQ(blocksleft, quota);  // two players: no quota
    EXPECT_EQ(level, lvl);
}

TEST_F(BlowRules, NothingMarkedNothingBlown) {
    start();
    Player &p = player[0];
    fill(p, {"12..."});
    mark(p, 0, 0) = 2;
    srand(8);
    player_blow(&p);
    EXPECT_EQ(p.particles, nullptr);
    EXPECT_EQ(mark(p, 0, 0), 0);
    int r = rand();
    srand(8);
    EXPECT_EQ(r, rand());  // no random numbers taken
}

TEST_F(BlowRules, OnePlayerBlowCountsTheQuota) {
    players = 1;
    start();
    Player &p = player[0];
    fill(p, {"111.."});
    for (int x = 0; x < 3; x++) mark(p, x, 0) = 1;
    player_blow(&p);
    EXPECT_EQ(blocksleft, 37);
    EXPECT_EQ(level, 1);
}

TEST_F(BlowRules, LevelAdvancesInTheMiddleOfABlow) {
    players = 1;
    start();
    Player &p = player[0];
    fill(p, {"2222."});
    for (int x = 0; x < 4; x++) mark(p, x, 0) = 1;
    blocksleft = 2;
    lnumframes = 7;
    bgnumframes = 0;
    player_blow(&p);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(blocksleft, 45 - 2);  // the last two blocks count against the new quota
    EXPECT_FLOAT_EQ(piece_spd, 208.0f / (7 * 50.0f));
    EXPECT_FLOAT_EQ(piece_spd_drop, 5.2f);
    EXPECT_EQ(lnumframes, 150);
    EXPECT_EQ(bgnumframes, 100);
    EXPECT_EQ(gameover, 0);
    EXPECT_EQ(particle_count(p), 8);
}

TEST_F(BlowRules, LevelAdvanceBeyondTheSpeedRule) {
    players = 1;
    start();
    Player &p = player[0];
    at(p, 0, 0) = 1;
    mark(p, 0, 0) = 1;
    level = 28;
    blocksleft = 1;
    player_blow(&p);
    EXPECT_EQ(level, 29);
    EXPECT_EQ(blocksleft, 180);
    EXPECT_FLOAT_EQ(piece_spd, 208.0f / 50.0f);  // level 28's speed
    EXPECT_FLOAT_EQ(piece_spd_drop, 5.2f);
}

TEST_F(BlowRules, CompletingLevel99EndsTheGame) {
    players = 1;
    start();
    Player &p = player[0];
    fill(p, {"33..."});
    mark(p, 0, 0) = mark(p, 1, 0) = 1;
    level = 99;
    blocksleft = 1;
    player_blow(&p);
    EXPECT_EQ(level, 99);
    EXPECT_EQ(blocksleft, 530 - 1);
    EXPECT_EQ(gameover, 1);
    EXPECT_EQ(lnumframes, 150);
}

// dt is 1/50 s; the frames are 4 pixels wide and the board 80 pixels.
TEST_F(BlowRules, ParticlesBounceOffTheSideWalls) {
    start();
    gravity = 0;
    struct Case {
        float x, vx, want_x, want_vx;
    } cases[] = {
        {-2, -50, 3, 50},         // through x = -3 and back to 3
        {75, 100, 75, 100 * -1},  // 77 is past 80 - 4: reflected to 75
        {-1, 0, -1, 0},           // standing still outside never bounces
        {10, -5000, 62, -5000},   // to -90, then 90, then 62: reflected until inside
        {40, 50, 41, 50},
        {76, 0, 76, 0},
    };
    Player &p = player[0];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        particles_free(&p);
        particle_pair_spawn(&p, 0, 3);
        Particle *pt = p.particles;
        pt->x = c.x;
        pt->vx = c.vx;
        pt->vy = 0;
        player_updateparticles(&p);
        EXPECT_FLOAT_EQ(pt->x, c.want_x);
        EXPECT_FLOAT_EQ(pt->vx, c.want_vx);
    }
}

TEST_F(BlowRules, GravityChangesTheSpeedBeforeTheHeight) {
    start();
    Player &p = player[0];
    particle_pair_spawn(&p, 2, 6);
    Particle *pt = p.particles;
    pt->vx = 0;
    pt->vy = 10;
    player_updateparticles(&p);
    EXPECT_FLOAT_EQ(pt->vy, 10 - 200 * 0.02f);
    EXPECT_FLOAT_EQ(pt->y, 96 + 6 * 0.02f);
    EXPECT_FLOAT_EQ(pt->x, 32);
    EXPECT_FLOAT_EQ(pt->elapsed, 0.02f);
}

TEST_F(BlowRules, ParticlesLeaveBelowTheBoardOrWhenTheirLastFrameEnds) {
    start();
    gravity = 0;
    Player &p = player[0];
    for (int i = 0; i < 4; i++) particle_pair_spawn(&p, i, 4);
    // From the head: a falls out, b is on its last frame's end, c steps a frame, the rest stay.
    Particle *a = p.particles, *b = a->next, *c = b->next;
    a->y = 0.5f;
    a->vy = -40;
    b->frame = 0;
    b->elapsed = 0.19f;
    b->y = 150;  // high up: it goes anyway
    c->elapsed = 0.19f;
    player_updateparticles(&p);
    EXPECT_EQ(particle_count(p), 6);
    EXPECT_EQ(p.particles, c);
    EXPECT_EQ(c->frame, 1);
    EXPECT_EQ(c->elapsed, 0.0f);
    for (const Particle *pt = c->next; pt; pt = pt->next) {
        EXPECT_EQ(pt->frame, 2);
        EXPECT_FLOAT_EQ(pt->elapsed, 0.02f);
    }
}

TEST_F(BlowRules, FramesWithNegativeTimeAreSkippedInOneUpdate) {
    start();
    frames[1].time = -1;
    Player &p = player[0];
    particle_pair_spawn(&p, 1, 8);
    p.particles->elapsed = 0.2f;  // frame 2 ends now
    player_updateparticles(&p);
    EXPECT_EQ(p.particles->frame, 0);
    EXPECT_EQ(p.particles->next->frame, 2);
}

TEST_F(BlowRules, ParticleLifetimeFollowsTheFrameTimes) {
    start();
    gravity = 0;
    Player &p = player[0];
    particle_pair_spawn(&p, 2, 6);
    for (Particle *pt = p.particles; pt; pt = pt->next) pt->vy = 0;
    int turns = 0;
    while (p.particles && turns < 1000) {
        player_updateparticles(&p);
        turns++;
    }
    // Three frames of 0.2 s: about 30 turns, and a few more for the frame steps.
    EXPECT_GE(turns, 30);
    EXPECT_LE(turns, 33);
}

TEST_F(BlowRules, WithoutParticleFramesParticlesDieAtTheirFirstUpdate) {
    particle_frames(0, 0, 0);
    start();
    Player &p = player[0];
    fill(p, {"11..."});
    mark(p, 0, 0) = mark(p, 1, 0) = 1;
    player_blow(&p);
    ASSERT_EQ(particle_count(p), 4);
    for (const Particle *pt = p.particles; pt; pt = pt->next) EXPECT_EQ(pt->frame, -1);
    player_updateparticles(&p);  // particle_frame is null: no frame may be looked at
    EXPECT_EQ(p.particles, nullptr);
}

TEST_F(BlowRules, ParticlesAboveTheBoardKeepFlying) {
    start();
    gravity = 0;
    Player &p = player[0];
    particle_pair_spawn(&p, 0, 12);
    Particle *pt = p.particles;
    pt->y = 300;
    pt->vy = 100;
    pt->vx = 0;
    player_updateparticles(&p);
    EXPECT_FLOAT_EQ(pt->y, 302);
    EXPECT_EQ(particle_count(p), 2);
}

}  // namespace
