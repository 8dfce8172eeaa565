// Makes the seed corpus of every fuzz target from the generated data set and the text seeds:
// make_corpus DATA_DIR SEED_DIR OUT_DIR. Targets that read two files get them joined by a zero byte.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

static std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

static void put(const fs::path &dir, const std::string &name, const std::string &bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Every file of data whose name ends with ext goes to the corpus of reader.
static void copy_matching(const fs::path &data, const fs::path &out, const char *reader, const std::string &ext) {
    for (const auto &e : fs::directory_iterator(data)) {
        const std::string n = e.path().filename().string();
        if (n.size() >= ext.size() && n.compare(n.size() - ext.size(), ext.size(), ext) == 0)
            put(out / reader, n, slurp(e.path()));
    }
}

static void pair(const fs::path &data, const fs::path &out, const char *reader, const std::string &stem,
                 const char *first_ext, const char *second_ext) {
    put(out / reader, stem, slurp(data / (stem + first_ext)) + std::string(1, '\0') + slurp(data / (stem + second_ext)));
}

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: make_corpus DATA_DIR SEED_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path data = argv[1], seeds = argv[2], out = argv[3];
    try {
        fs::remove_all(out);
        copy_matching(data, out, "pcx", ".pcx");
        copy_matching(data, out, "pictures", ".pcx");
        copy_matching(data, out, "palette", ".col");
        copy_matching(data, out, "dataset_cfg", ".cfg");
        copy_matching(data, out, "sound", ".snd");
        for (const char *font : {"fontn", "fonth"}) pair(data, out, "font", font, ".txt", ".pcx");
        for (const auto &e : fs::directory_iterator(data)) {
            const std::string n = e.path().filename().string();
            if (n.size() == 9 && n[0] == 's' && e.path().extension() == ".txt")
                pair(data, out, "blockset", e.path().stem().string(), ".txt", ".pcx");
        }
        for (const auto &dir : fs::directory_iterator(seeds))
            for (const auto &e : fs::directory_iterator(dir.path()))
                put(out / dir.path().filename(), e.path().filename().string(), slurp(e.path()));
        put(out, ".made", "");
    } catch (const std::exception &err) {
        std::cerr << "make_corpus: " << err.what() << "\n";
        return 1;
    }
    return 0;
}
