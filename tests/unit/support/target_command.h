// Runs the build's own programs: directly, or through the emulator when the tree is cross-built.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#ifndef GF_EMULATOR
#define GF_EMULATOR ""
#endif

namespace target_command {

// The words that start a target program: the emulator's (if any), then the program.
inline std::vector<std::string> argv_for(const std::string &program) {
    std::vector<std::string> words;
    std::istringstream emulator(GF_EMULATOR);
    for (std::string w; emulator >> w;) words.push_back(w);
    words.push_back(program);
    return words;
}

// The same words, each single-quoted, for a shell command line.
inline std::string shell_for(const std::string &program) {
    std::string cmd;
    for (const std::string &w : argv_for(program)) cmd += (cmd.empty() ? "'" : " '") + w + "'";
    return cmd;
}

}  // namespace target_command
