// The second settings file, kept line by line so that lines of other versions survive a save.
#include "util/settings_file.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include "util/global.h"
#include "util/savefile.h"

// Holds a text file in memory as lines, beside a list of the name and value pairs set since it was
// loaded. Lookups search the lines, and a set updates both. A save replays the pairs on a fresh
// reading of the file rather than writing the lines back, so another running copy's changes to
// other settings survive. Loading empties both lists, so it has to come before any set that should
// last.
static constexpr long settings_file_file_max = 64 * 1024;  // a longer file is not ours: read no further

static std::string path_in_use;
static bool have_path = false;
static std::vector<std::string> lines;                       // the file as last read, with our changes
static std::vector<std::pair<std::string, int>> changes;     // set in this run, in order

static std::string line_name(const std::string &line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    const size_t end = line.find_first_of(" \t", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Blanks inside the value stay, so "volume 3 4" gives "3 4", which settings_file_get_int then
// refuses.
static std::string line_value(const std::string &line) {
    const std::string name = line_name(line);
    if (name.empty()) return "";
    size_t start = line.find(name) + name.size();
    start = line.find_first_not_of(" \t", start);
    if (start == std::string::npos) return "";
    const size_t end = line.find_last_not_of(" \t\r");
    return line.substr(start, end + 1 - start);
}

static std::vector<std::string> read_lines(const std::string &path) {
    std::vector<std::string> out;
    FILE *f = fopen_regular(path.c_str(), "r");
    if (!f) return out;
    FileGuard guard(f);
    std::string line;
    long total = 0;
    int c;
    while ((c = fgetc(f)) != EOF && total++ < settings_file_file_max) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\0') {
            line += static_cast<char>(c);
        }
    }
    // A last line without a newline still counts.
    if (!line.empty()) out.push_back(line);
    return out;
}

static void set_line(std::vector<std::string> &in, const std::string &name, int value) {
    const std::string text = name + " " + std::to_string(value);
    for (auto &line : in)
        if (line_name(line) == name) {
            line = text;
            return;
        }
    in.push_back(text);
}

void settings_file_load(const char *path) {
    changes.clear();
    lines.clear();
    have_path = path != nullptr;
    path_in_use = path ? path : "";
    if (have_path) lines = read_lines(path_in_use);
}

int settings_file_save(void) {
    if (!have_path || changes.empty()) return 1;  // nothing of ours to write
    // Taken before the reading and held until return, so that another copy using the lock cannot
    // write in between and have its change overwritten.
    SaveLock lock(path_in_use.c_str());
    std::vector<std::string> merged = read_lines(path_in_use);
    for (const auto &change : changes) set_line(merged, change.first, change.second);
    std::string text;
    for (const auto &line : merged) text += line + "\n";
    // A failure leaves lines and changes as they were, so a later call tries the same settings
    // again.
    if (!save_file_atomic(path_in_use.c_str(), text.data(), text.size())) return 0;
    lines = merged;
    return 1;
}

int settings_file_get_int(const char *name, int fallback, int lo, int hi) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (line_name(*it) != name) continue;
        const std::string value = line_value(*it);
        char *end = nullptr;
        errno = 0;
        const long v = strtol(value.c_str(), &end, 10);
        // For an empty string strtol gives 0 with end on the terminator, so emptiness needs its
        // own test; *end catches trailing text as in "3x".
        if (value.empty() || *end != '\0' || errno == ERANGE || v < lo || v > hi) return fallback;
        return static_cast<int>(v);
    }
    return fallback;
}

void settings_file_set_int(const char *name, int value) {
    set_line(lines, name, value);
    // Each name has one entry with its newest value: setting 2 and then 5 saves just 5.
    for (auto &change : changes)
        if (change.first == name) {
            change.second = value;
            return;
        }
    changes.emplace_back(name, value);
}

