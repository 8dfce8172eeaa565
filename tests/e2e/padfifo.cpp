// Preloaded into the game by the pad test: a gamepad that a script plays through a FIFO. Every
// SDL_PollEvent first reads the lines written to the FIFO named by GF_PAD_FIFO and pushes them as
// joystick events, then asks the real SDL_PollEvent. Lines (numbers in decimal):
//   axis PAD AXIS VALUE     hat PAD HAT BITS     down PAD BUTTON     up PAD BUTTON
//   turns N                 the lines after it wait until the game has found the queue empty N
//                           times: in a game, which empties the queue once a turn, N turns
// Only the SDL 1.2 interface is used, so the same shim serves classic SDL and the SDL2-based one.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using PollFn = int (*)(SDL_Event *);
using PushFn = int (*)(SDL_Event *);

static int fifo = -1;
static std::string pending;  // lines not pushed yet: an incomplete one, or those a "turns" holds
static long held_polls;      // empty polls to go before the lines after a "turns" line

static void push_line(const char *line, PushFn push) {
    char what[8] = "";
    int pad = 0, index = 0, value = 0;
    const int n = sscanf(line, "%7s %d %d %d", what, &pad, &index, &value);
    SDL_Event e;
    memset(&e, 0, sizeof e);
    if (n == 4 && strcmp(what, "axis") == 0) {
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.which = (Uint8)pad;
        e.jaxis.axis = (Uint8)index;
        e.jaxis.value = (Sint16)value;
    } else if (n == 4 && strcmp(what, "hat") == 0) {
        e.type = SDL_JOYHATMOTION;
        e.jhat.which = (Uint8)pad;
        e.jhat.hat = (Uint8)index;
        e.jhat.value = (Uint8)value;
    } else if (n == 3 && (strcmp(what, "down") == 0 || strcmp(what, "up") == 0)) {
        const int down = what[0] == 'd';
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.which = (Uint8)pad;
        e.jbutton.button = (Uint8)index;
        e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    } else {
        fprintf(stderr, "padfifo: not a pad event: %s\n", line);
        return;
    }
    if (push(&e) != 0) fprintf(stderr, "padfifo: SDL_PushEvent failed: %s\n", line);
}

// Pushes the complete lines read so far, up to a "turns" line, which holds back the rest.
static void push_pending(PushFn push) {
    size_t end;
    while (held_polls == 0 && (end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        long n;
        if (sscanf(line.c_str(), "turns %ld", &n) == 1)
            held_polls = n > 0 ? n : 0;
        else
            push_line(line.c_str(), push);
    }
}

static void read_fifo(PushFn push) {
    if (fifo < 0) {
        const char *path = getenv("GF_PAD_FIFO");
        if (!path) return;
        fifo = open(path, O_RDONLY | O_NONBLOCK);  // a writer may come later: reads give 0 until then
        if (fifo < 0) return;
    }
    char buf[256];
    ssize_t got;
    while ((got = read(fifo, buf, sizeof buf)) > 0) pending.append(buf, (size_t)got);
    push_pending(push);
}

extern "C" int SDL_PollEvent(SDL_Event *event) {
    static PollFn real_poll = (PollFn)dlsym(RTLD_NEXT, "SDL_PollEvent");
    static PushFn push = (PushFn)dlsym(RTLD_NEXT, "SDL_PushEvent");
    if (!real_poll || !push) {
        fprintf(stderr, "padfifo: no SDL_PollEvent or SDL_PushEvent to wrap\n");
        abort();
    }
    read_fifo(push);
    const int got = real_poll(event);
    if (!got && held_polls > 0) held_polls--;
    return got;
}
