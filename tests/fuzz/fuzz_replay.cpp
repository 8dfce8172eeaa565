// Fuzz target: replay files, read from memory. Each input is read as it is and once more with its
// checksum made right, so that damage behind the checksum reaches the header and turn checks.
#include <cstdlib>
#include <string>
#include <vector>
#include "fuzz_support.h"
#include "replay/replay.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

static bool one_printable_line(const std::string &s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

static void read_replay(const uint8_t *data, size_t size) {
    Replay r;
    std::string why;
    if (!replay_decode(data, size, &r, &why)) {
        if (!one_printable_line(why)) abort();  // the reason is shown in the list and on one stderr line
        return;
    }
    // A file that was accepted plays to its end: every turn decodes, and as many as the result says.
    ReplayCursor c;
    replay_cursor_init(&c, r.body);
    ReplayTurn t;
    int got;
    while ((got = replay_cursor_next(&c, &t)) == 1) {
    }
    if (got != 0 || c.turn != r.result.turns) abort();
    const std::string line = replay_entry_line("20260101-000000-01.gfr", &r);
    if (!one_printable_line(line)) abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    read_replay(data, size);
    if (size >= 8) {
        std::vector<uint8_t> mended(data, data + size);
        const uint32_t crc = replay_checksum(mended.data(), size - 4);
        for (int i = 0; i < 4; i++) mended[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
        read_replay(mended.data(), size);
    }
    return 0;
}
