// Fuzz target: the command line, its arguments separated by zero bytes.
#include <string>
#include <vector>
#include "app/app.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "util/config_values.h"
#include "util/global.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    players = 1;  // a refused run may leave a value behind; each input starts from the defaults
    piecetypes = 5;
    setn = 0;
    std::vector<std::string> words{"glyphfall"};
    std::string word;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += (char)data[i];
        }
    }
    words.push_back(word);
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    if (process_args((int)words.size(), argv.data()) &&
        (players < 1 || players > 2 || piecetypes < 4 || piecetypes > 6 || setn < 0))
        abort();
    return 0;
}
