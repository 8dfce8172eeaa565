// Network play: the messages two machines exchange, the link they travel on, and the exchange of
// each turn's inputs in lockstep, with the agreement before a game and the checks during it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int net_protocol_version = 1;
constexpr uint16_t net_default_port = 24750;   // UDP; the LAN announce answers on the next port
constexpr size_t net_message_max = 1200;       // fits one datagram on any path
constexpr int net_text_max = 32;               // version and data set names
constexpr int net_line_max = 100;              // a refusal's one line
constexpr int net_record_max = 32;             // one player's inputs for one turn, encoded
constexpr int net_batch_max = 30;              // turns in one inputs message
constexpr int net_delay_min = 2, net_delay_max = 12;  // input delay, in turns
constexpr int net_check_every = 10;            // turns between two state checks

// Channels of a link: reliable and ordered for the agreement and the game's events, unreliable
// for the inputs (each message repeats what the other side has not acknowledged yet).
enum NetChannel { net_reliable = 0, net_unreliable = 1, net_channels = 2 };

enum NetMessageType : uint8_t {
    msg_hello = 1,  // both sides, first: who I am and what I play with
    msg_refuse,     // the game cannot be played; one line says why
    msg_start,      // host: a game begins, with its seed, options and input delay
    msg_inputs,     // a run of one player's records, the acknowledgement, the latest state check
    msg_ping,
    msg_pong,
    msg_pause,      // the sender is in its pause menu (1) or back in the game (0)
    msg_rematch,    // the sender wants another game
    msg_leave,      // the sender leaves the match (why: NetLeaveReason)
    msg_last = msg_leave,
};

enum NetLeaveReason : uint8_t { leave_quit = 0, leave_desync = 1 };

// The game's options: the host's rule, the joiner plays with them.
struct NetOptions {
    uint8_t piecetypes;     // 4 to 6 colours
    uint8_t startinglevel;  // 1 to 10
    uint8_t setn;           // block set
    uint8_t dbackground;    // 0 or 1
};

struct NetHello {
    uint16_t protocol;
    char version[net_text_max + 1];
    char dataset[net_text_max + 1];
    uint32_t dataset_sum;  // over the data set's files
    NetOptions options;
};

struct NetStart {
    uint16_t game;  // 1 for the first game of the match
    uint32_t seed;
    uint8_t delay;  // input delay in turns
    NetOptions options;
};

struct NetRecord {
    uint8_t len;
    uint8_t bytes[net_record_max];
};

// Turn numbers travel as their low 16 bits: the receiver knows the turn within a few dozen and
// takes the nearest one with those bits (net_turn_near).
struct NetInputs {
    uint8_t game;       // low bits of the game number
    uint16_t first;     // the turn of records[0]
    uint8_t count;      // 0 to net_batch_max
    uint16_t ack;       // the sender holds the receiver's records of every turn below this
    uint8_t has_check;
    uint16_t check_turn;
    uint32_t check;     // the sender's state check after that turn
    NetRecord records[net_batch_max];
};

struct NetMessage {
    uint8_t type;
    NetHello hello;
    char line[net_line_max + 1];  // msg_refuse
    NetStart start;
    NetInputs inputs;
    uint32_t stamp;      // msg_ping, msg_pong
    uint8_t flag;        // msg_pause: on; msg_leave: NetLeaveReason
    uint32_t turn;       // msg_leave with leave_desync: the turn whose checks differ
    uint16_t game;       // msg_rematch: the game asked to follow
};

// Encoding never fails for a message that passes the checks below; decoding checks every field
// and the exact length, and returns 0 for anything else.
size_t net_encode(const NetMessage &m, uint8_t *out, size_t cap);
int net_decode(const uint8_t *p, size_t n, NetMessage *m);
int net_options_valid(const NetOptions &o);
uint32_t net_turn_near(uint32_t near, uint16_t low);  // the turn closest to near with those low bits

// ---- The link: datagrams on channels, to one other machine ----

struct NetLink {
    virtual ~NetLink() = default;
    virtual void service(uint32_t now_ms) = 0;  // moves datagrams; never blocks
    virtual int up() = 0;                       // connected to the other machine
    virtual int down() = 0;                     // the other machine is gone, or never came
    virtual int send(int channel, const uint8_t *p, size_t n) = 0;
    // One received datagram (at most cap bytes; longer ones are dropped): 1, or 0 when none waits.
    virtual int receive(int *channel, uint8_t *buf, size_t cap, size_t *n) = 0;
    virtual void close() = 0;  // tells the other machine, best effort
    virtual uint32_t bytes_sent() = 0;
};

// ---- The exchange ----

enum NetRole { role_host, role_join };

enum NetState {
    ns_connecting,  // waiting for the link (the host: for a player)
    ns_agreeing,    // hellos exchanged and compared; the host measures the round trip
    ns_ready,       // agreed; waiting for a game to start
    ns_playing,
    ns_ended,       // see end_reason and end_line
};

enum NetEnd {
    end_none,
    end_cancelled,  // by this player (Escape)
    end_timeout,    // nobody answered
    end_refused,    // the agreement failed
    end_lost,       // silence, or the link went down
    end_left,       // the other player left
    end_desync,     // the state checks differ
};

constexpr uint32_t net_connect_limit_ms = 10000;
constexpr uint32_t net_silence_limit_ms = 4000;  // a game polls every turn, a screen every turn too
constexpr uint32_t net_waiting_after_ms = 500;
constexpr uint32_t net_ping_every_ms = 100;         // while agreeing
constexpr uint32_t net_ping_playing_ms = 1000;      // during a game: the inputs keep the link alive
constexpr uint32_t net_resend_ms = 25;  // inputs again when a turn is late: a lost one would stall both
constexpr int net_check_sends = 3;                  // messages that carry each state check
constexpr int net_rtt_samples = 16;
constexpr int net_rtt_needed = 5;   // samples the host takes before the first game starts
constexpr uint32_t net_ring = 256;  // turns of records kept each way

struct NetCheck {
    uint32_t turn;
    uint32_t mine, theirs;
    uint8_t have;  // bit 0: mine, bit 1: theirs
};

struct NetSession {
    NetLink *link;
    int role;
    int state;
    int end_reason;
    std::string end_line;
    uint32_t began_ms, heard_ms;
    NetHello mine, theirs;
    int got_hello;
    NetOptions options;  // the host's, once agreed

    // Round trip: pings carry their send time and come back as pongs.
    uint32_t next_ping_ms;
    uint32_t rtt[net_rtt_samples];
    int rtt_count;

    // The game being played.
    uint16_t game;
    uint32_t seed;
    int delay;
    uint32_t start_at_ms;   // when turn 0 begins on this machine
    int start_pending;      // a start message arrived (or was sent) and no game has taken it yet
    NetRecord local[net_ring], remote[net_ring];
    uint32_t local_next;    // records made: turns below this
    uint32_t local_acked;   // the other side holds my records of turns below this
    uint32_t remote_next;   // I hold the other side's records of turns below this
    NetCheck checks[64];
    uint32_t last_check_turn;
    int check_sends_left;
    uint32_t now_ms, inputs_ms;  // the last poll; the last inputs sent
    uint32_t desync_turn;

    int peer_paused;
    int rematch_mine, rematch_theirs;
    uint32_t inputs_sent;
};

// hello: this machine's side of the agreement (the host's options rule).
void net_session_init(NetSession *s, NetLink *link, int role, const NetHello &hello, uint32_t now_ms);
// Receives and acts on everything that arrived, sends pings, watches the clock. Call it often:
// every turn, and every few milliseconds while waiting.
void net_poll(NetSession *s, uint32_t now_ms);
void net_cancel(NetSession *s);  // Escape while connecting or waiting
void net_leave(NetSession *s);   // this player leaves the match; the other is told

// The host starts a game once agreed (and, after the first, once both asked for another).
int net_can_start(const NetSession *s);
void net_start_game(NetSession *s, uint32_t seed, uint32_t now_ms);
// A start that arrived (joiner) or was sent (host): 1 once, then the game's records begin afresh.
int net_take_start(NetSession *s);

// This machine's record for turn local_next, made `delay` turns before its use (the records of the
// first `delay` turns of a game are empty on both sides and never sent). Sent at once.
void net_put_local(NetSession *s, const NetRecord &r);
void net_send_inputs(NetSession *s);  // again what the other side has not acknowledged
int net_remote_ready(const NetSession *s, uint32_t turn);
const NetRecord &net_remote(const NetSession *s, uint32_t turn);
const NetRecord &net_local(const NetSession *s, uint32_t turn);
// This machine's state check after a turn; a check that differs from the other's ends the game.
void net_put_check(NetSession *s, uint32_t turn, uint32_t value);

void net_send_pause(NetSession *s, int on);
void net_ask_rematch(NetSession *s);

int net_delay_for_rtt(uint32_t rtt_ms);  // the input delay a measured round trip calls for
uint32_t net_rtt_median(const NetSession *s);
// What differs between two hellos, as the one line both sides show; "" when they agree.
std::string net_hello_differs(const NetHello &mine, const NetHello &theirs);

// The command line: +host [PORT] (1) or +join HOST[:PORT] (2).
extern int net_arg_mode;
extern uint16_t net_arg_port;
extern std::string net_arg_address;

// ---- ENet ----

// A host listening on the port (all addresses), or a connection to host:port. null with a line
// on standard error when the transport cannot be set up.
NetLink *net_enet_listen(uint16_t port);
NetLink *net_enet_connect(const char *host, uint16_t port);
// "host", "host:port", "[v6]:port": the host part and the port (net_default_port when none).
int net_parse_address(const std::string &text, std::string *host, uint16_t *port);
std::vector<std::string> net_local_addresses(void);  // this machine's IPv4 addresses, for the host screen

// ---- Games announced on the local network ----

// A host answers a question broadcast on this UDP port with its game port and names, so that
// "Join" can list the games of the local network.
constexpr uint16_t net_announce_port = net_default_port + 1;

struct NetAnnounced {
    std::string address;  // where the answer came from
    uint16_t port;
    std::string host_name, dataset;
};

// The answer's bytes; parse checks every field (it comes from anyone on the network).
std::vector<uint8_t> net_announce_answer(uint16_t port, const char *host_name, const char *dataset);
int net_announce_parse(const uint8_t *p, size_t n, NetAnnounced *out);

int net_announce_open(void);                           // the host's socket; -1 when it cannot be had
void net_announce_serve(int fd, uint16_t port, const char *dataset);  // answers what waits; never blocks
int net_find_open(void);                               // the joiner's socket
void net_find_ask(int fd);                             // broadcast the question (and ask this machine)
void net_find_collect(int fd, std::vector<NetAnnounced> *games);  // answers that came, no doubles
void net_socket_close(int fd);
