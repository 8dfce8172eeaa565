// Fuzz target: what the other machine sends. Each input is read as one message, and then as a run
// of datagrams (each led by its length byte) given to a session in the middle of a game.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>
#include "fuzz_support.h"
#include "net/net.h"

namespace {

// Gives the same bytes to the message decoder, to the announcement parser and to a session, once
// as host and once as joiner. session_fed queues one datagram at a time in ScriptLink, and
// net_poll fetches it through the link's receive, so no socket is needed. A result that breaks an
// expectation ends in abort, which the fuzzer reports as a crash.
struct ScriptLink : NetLink {
    std::deque<std::vector<uint8_t>> in;
    void service(uint32_t) override {}
    int up() override { return 1; }
    int down() override { return 0; }
    int send(int, const uint8_t *, size_t n) override { return n <= net_message_max; }
    int receive(int *channel, uint8_t *buf, size_t cap, size_t *n) override {
        if (in.empty()) return 0;
        const std::vector<uint8_t> d = std::move(in.front());
        in.pop_front();
        if (d.size() > cap) return 0;
        *channel = d.empty() ? 0 : d[0] & 1;
        if (!d.empty()) memcpy(buf, d.data(), d.size());
        *n = d.size();
        return 1;
    }
    void close() override {}
    uint32_t bytes_sent() override { return 0; }
};

void one_message(const uint8_t *data, size_t size) {
    NetMessage m;
    if (!net_decode(data, size, &m)) return;
    // What was accepted encodes to the very same bytes: no field was read loosely.
    uint8_t again[net_message_max];
    const size_t n = net_encode(m, again, sizeof again);
    if (n != size || memcmp(again, data, n) != 0) abort();
}

void session_fed(const uint8_t *data, size_t size, int role) {
    ScriptLink link;
    NetHello h;
    memset(&h, 0, sizeof h);
    h.protocol = net_protocol_version;
    strcpy(h.version, "1.0.0");
    strcpy(h.dataset, "gf320");
    h.options = NetOptions{5, 1, 0, 1};
    NetSession s;
    net_session_init(&s, &link, role, h, 0);
    net_poll(&s, 1);
    // The host's handshake is filled in by hand so that net_start_game can run before any input
    // arrives; a joiner gets no such help.
    if (role == role_host) {
        s.rtt_count = net_rtt_needed;
        s.got_hello = 1;
        s.state = ns_ready;
        net_start_game(&s, 5, 2);
    }
    uint32_t now = 3;
    for (size_t i = 0; i < size;) {
        const size_t len = data[i++];
        // A length byte beyond the end takes what is left: length 9 with 4 bytes remaining gives a
        // 4-byte datagram. Length 0 queues an empty one, and the loop still advances past the
        // length byte.
        const size_t take = len < size - i ? len : size - i;
        link.in.emplace_back(data + i, data + i + take);
        i += take;
        net_poll(&s, now++);
        if (s.state == ns_playing) {
            NetRecord r = {};
            net_put_local(&s, r);
            const uint32_t t = s.local_next - static_cast<uint32_t>(s.delay);
            if (net_remote_ready(&s, t) && net_remote(&s, t).len > net_record_max) abort();
            // The subtraction rounds t down to a multiple of net_check_every.
            net_put_check(&s, t - t % net_check_every, 1);
        }
        if (s.local_acked > s.local_next) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    one_message(data, size);
    NetAnnounced g;
    if (net_announce_parse(data, size, &g) && (g.port == 0 || g.host_name.size() > net_text_max)) abort();
    session_fed(data, size, role_host);
    session_fed(data, size, role_join);
    return 0;
}
