// "Network game": hosting a game and waiting for a player, or joining one by its address or from
// the games announced on the local network; then the match itself.
#include <dirent.h>
#include <ctime>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "app/app.h"
#include "app/version.h"
#include "cpu/cpu.h"
#include "game/game.h"
#include "replay/replay.h"
#include "gfx/gfxlib.h"
#include "gfx/gfxout.h"
#include "input/keys.h"
#include "menus/menus.h"
#include "net/net.h"
#include "util/global.h"

// The files of the data set, in name order, each name and its bytes in one CRC: two machines with
// the same sum play with the same pictures, block sets and sizes.
static uint32_t dataset_sum(void) {
    const std::string dir = std::string(datadir ? datadir : ".") + "/" + dataset;
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const struct dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::vector<uint8_t> all;
    for (const std::string &n : names) {
        all.insert(all.end(), n.begin(), n.end());
        FILE *f = fopen((dir + "/" + n).c_str(), "rb");
        if (!f) continue;
        uint8_t buf[4096];
        size_t got;
        while ((got = fread(buf, 1, sizeof buf, f)) > 0 && all.size() < (64u << 20)) all.insert(all.end(), buf, buf + got);
        fclose(f);
    }
    return replay_checksum(all.data(), all.size());
}

static NetHello my_hello(void) {
    NetHello h;
    memset(&h, 0, sizeof h);
    h.protocol = net_protocol_version;
    snprintf(h.version, sizeof h.version, "%s", glyphfall_version);
    memcpy(h.dataset, dataset, strnlen(dataset, net_text_max));  // data set names are at most this long
    h.dataset_sum = dataset_sum();
    h.options = NetOptions{static_cast<uint8_t>(piecetypes), static_cast<uint8_t>(startinglevel),
                           static_cast<uint8_t>(setn), static_cast<uint8_t>(dbackground ? 1 : 0)};
    return h;
}

// A screen of a few text lines over the menu picture, the last one at the bottom.
static void text_screen(const std::vector<std::string> &lines, int highlighted = -1) {
    menu_background_draw();
    const int h = font[0].glyph_h;
    const int y0 = scr_y_size / 2 - static_cast<int>(lines.size()) * h / 2;
    for (size_t k = 0; k < lines.size(); k++)
        menu_line_draw(y0 + static_cast<int>(k) * h, static_cast<int>(k) == highlighted, lines[k].c_str());
    virt_cpy();
}

// ---- Connected: waiting for the game, then the match ----

struct Connection {
    std::unique_ptr<NetLink> link;
    NetSession session;
    int computer;
    int announce_fd = -1;
    uint16_t port;
    std::string title;
    std::vector<std::string> info;  // what the screen shows under the title
};

// The host's options, as the joiner plays them: two lines that fit the smallest screen.
static void options_lines(const NetOptions &o, std::vector<std::string> *out) {
    char line[80];
    snprintf(line, sizeof line, "%d colours, level %d", o.piecetypes, o.startinglevel);
    out->push_back(line);
    snprintf(line, sizeof line, "block set %d, background %s", o.setn, o.dbackground ? "on" : "off");
    out->push_back(line);
}

static void connection_draw(MenuScreen *s) {
    const Connection *c = static_cast<Connection *>(s->data);
    std::vector<std::string> lines = {c->title, ""};
    lines.insert(lines.end(), c->info.begin(), c->info.end());
    if (c->session.state == ns_ended) {
        lines.push_back(c->session.end_line);
        lines.push_back("Press a key");
    } else {
        lines.push_back(c->session.role == role_host && c->session.state == ns_connecting ? "Waiting for a player"
                                                                                        : "Connecting");
        lines.push_back("Escape: cancel");
    }
    text_screen(lines, 0);
}

static void connection_key(MenuScreen *s, int key, int) {
    Connection *c = static_cast<Connection *>(s->data);
    if (c->session.state == ns_ended || key == KEY_ESCAPE) {
        net_cancel(&c->session);
        s->done = 1;
    }
}

static void connection_turn(MenuScreen *s) {
    Connection *c = static_cast<Connection *>(s->data);
    NetSession *ses = &c->session;
    const int before = ses->state;
    net_poll(ses, net_clock_ms());
    if (c->announce_fd >= 0 && ses->state == ns_connecting) net_announce_serve(c->announce_fd, c->port, dataset);
    if (net_can_start(ses) && ses->game == 0) net_start_game(ses, net_clock_ms() * 2654435761u ^ static_cast<uint32_t>(time(nullptr)), net_clock_ms());
    if (ses->start_pending) {
        if (ses->role == role_join) options_lines(ses->options, &c->info);
        netgame_match(ses, c->computer);
        s->done = 1;
        return;
    }
    if (ses->state != before) {
        if (ses->state == ns_ended) {
            printf("glyphfall: %s\n", ses->end_line.c_str());
            fflush(stdout);
            if (net_arg_mode) s->done = 1;  // from the command line: nobody need press a key
        }
    }
}

static void connection_run(Connection *c) {
    MenuScreen s = {};
    s.draw = connection_draw;
    s.key = connection_key;
    s.turn = connection_turn;
    s.data = c;
    menu_screen_run(&s);
    net_socket_close(c->announce_fd);
}

static void host_game(uint16_t port, int computer) {
    NetLink *link = net_enet_listen(port);
    if (!link) return;
    Connection c;
    c.link.reset(link);
    c.computer = computer;
    c.port = port;
    c.announce_fd = net_announce_open();
    char line[80];
    snprintf(line, sizeof line, "Hosting on port %u", port);
    c.title = line;
    for (const std::string &a : net_local_addresses()) c.info.push_back(a);
    options_lines(my_hello().options, &c.info);
    printf("glyphfall: hosting on port %u\n", port);
    fflush(stdout);
    net_session_init(&c.session, link, role_host, my_hello(), net_clock_ms());
    connection_run(&c);
}

static void join_game(const std::string &address, int computer) {
    std::string host;
    uint16_t port;
    if (!net_parse_address(address, &host, &port)) {
        fprintf(stderr, "glyphfall: not an address: '%s'\n", address.c_str());
        return;
    }
    NetLink *link = net_enet_connect(host.c_str(), port);
    if (!link) return;
    Connection c;
    c.link.reset(link);
    c.computer = computer;
    c.port = port;
    c.title = "Joining " + address;
    net_session_init(&c.session, link, role_join, my_hello(), net_clock_ms());
    connection_run(&c);
}

// ---- Join: an address typed in, or a game announced on the local network ----

struct JoinScreen {
    std::string typed;
    std::vector<NetAnnounced> games;
    int fd;
    int turns;
    int choice;  // 0: the typed address, k: the kth game found
    std::string chosen;
};

static void join_draw(MenuScreen *s) {
    const JoinScreen *j = static_cast<JoinScreen *>(s->data);
    std::vector<std::string> lines = {"Join a game", "", "Address: " + j->typed + "_", ""};
    lines.push_back(j->games.empty() ? "No game found on this network" : "Games on this network:");
    for (const NetAnnounced &g : j->games)
        lines.push_back(g.host_name + " " + g.address + ":" + std::to_string(g.port));
    lines.push_back("");
    lines.push_back("Return: join   Escape: back");
    text_screen(lines, j->choice == 0 ? 2 : 4 + j->choice);
}

static void join_key(MenuScreen *s, int key, int chr) {
    JoinScreen *j = static_cast<JoinScreen *>(s->data);
    if (key == KEY_ESCAPE) {
        s->done = 1;
    } else if (key == KEY_UP) {
        j->choice = std::max(0, j->choice - 1);
    } else if (key == KEY_DOWN) {
        j->choice = std::min(static_cast<int>(j->games.size()), j->choice + 1);
    } else if (key == KEY_RETURN) {
        if (j->choice > 0)
            j->chosen = j->games[j->choice - 1].address + ":" + std::to_string(j->games[j->choice - 1].port);
        else
            j->chosen = j->typed;
        if (!j->chosen.empty()) s->done = 1;
    } else if (key == KEY_BACKSPACE) {
        if (!j->typed.empty()) j->typed.pop_back();
    } else if (chr > ' ' && chr <= '~' && j->typed.size() < 60) {
        j->typed += static_cast<char>(chr);
        j->choice = 0;
    }
}

static void join_turn(MenuScreen *s) {
    JoinScreen *j = static_cast<JoinScreen *>(s->data);
    if (j->turns++ % 50 == 0) net_find_ask(j->fd);  // ask again every second
    net_find_collect(j->fd, &j->games);
}

static void join_screen(int computer) {
    JoinScreen j;
    j.fd = net_find_open();
    j.turns = 0;
    j.choice = 0;
    MenuScreen s = {};
    s.draw = join_draw;
    s.key = join_key;
    s.turn = join_turn;
    s.text_entry = 1;
    s.data = &j;
    menu_screen_run(&s);
    net_socket_close(j.fd);
    if (!j.chosen.empty() && !quit) join_game(j.chosen, computer);
}

// ---- The screen behind the main menu's line ----

static const char *const net_lines[] = {"Host a game", "Join a game"};

static void net_menu_draw(MenuScreen *s) {
    text_screen({"Network game", "", net_lines[0], net_lines[1], "", "Escape: back"}, s->selection + 2);
}

static void net_menu_choose(MenuScreen *s) {
    if (s->selection == 0)
        host_game(net_default_port, cpu_none);
    else
        join_screen(cpu_none);
}

static void net_menu_key(MenuScreen *s, int key, int) {
    if (key == KEY_ESCAPE) s->done = 1;
}

void net_menu(void) {
    MenuScreen s = {};
    s.draw = net_menu_draw;
    s.key = net_menu_key;
    s.lines = 2;
    s.choose = net_menu_choose;
    s.animate = 1;
    menu_screen_run(&s);
}

// +host [PORT] and +join HOST[:PORT], with +cpu N: the computer plays this machine's side, and the
// program ends with the match.
void net_command_line(void) {
    const int computer = cpu_player[1];
    if (net_arg_mode == 1)
        host_game(net_arg_port, computer);
    else
        join_game(net_arg_address, computer);
    if (computer != cpu_none) quit = 1;
}
