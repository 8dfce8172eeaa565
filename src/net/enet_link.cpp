// The link over ENet: one peer, a reliable ordered channel and an unreliable one. A host takes the
// first player who connects and refuses anyone after. Debian's ENet 1.3 speaks IPv4 only.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include "net/net.h"

#ifdef GF_HAVE_ENET
#include <enet/enet.h>

namespace {

// Carries network play over ENet behind the NetLink interface, and reads and lists the addresses
// used to set it up. net_enet_listen and net_enet_connect start the library, create an EnetLink
// and hand it to the caller. From then on service must be called regularly: it passes ENet's
// events to on_event, which tracks the peer and copies incoming datagrams to a queue that receive
// empties. Sending skips the queue and goes straight to the peer. Without ENet both openers just
// report failure.
struct Datagram {
    int channel;
    std::vector<uint8_t> bytes;
};

constexpr size_t queue_max = 512;  // datagrams waiting to be read; more means the peer floods

int enet_started;

// The flag is set only after success, so a failed start is tried again on the next call, and the
// atexit handler is registered once.
int enet_ready(void) {
    if (enet_started) return 1;
    if (enet_initialize() != 0) {
        fprintf(stderr, "glyphfall: the network library could not start\n");
        return 0;
    }
    enet_started = 1;
    atexit(enet_deinitialize);
    return 1;
}

// A refusal for a second player, sent on the reliable channel before the door closes.
void refuse_extra(ENetPeer *p) {
    NetMessage m;
    memset(&m, 0, sizeof m);
    m.type = msg_refuse;
    snprintf(m.line, sizeof m.line, "The game is full");
    uint8_t buf[net_message_max];
    const size_t n = net_encode(m, buf, sizeof buf);
    // ENet copies buf into the packet, so the local array may go out of scope before the packet is
    // sent.
    ENetPacket *packet = enet_packet_create(buf, n, ENET_PACKET_FLAG_RELIABLE);
    // A successful send hands the packet to ENet; after a failed one it still belongs to this
    // function.
    if (packet && enet_peer_send(p, net_reliable, packet) != 0) enet_packet_destroy(packet);
    // The later variant waits for queued packets; a plain disconnect would throw the refusal away.
    enet_peer_disconnect_later(p, 0);
}

struct EnetLink : NetLink {
    ENetHost *host = nullptr;
    ENetPeer *peer = nullptr;  // the one other machine
    // Neither flag is ever cleared: after a lost connection both are true, so up() alone does not
    // tell that the link still works.
    bool is_up = false, is_down = false;
    std::deque<Datagram> queue;

    // Destroying the host does not tell the other machine; close has to run first for that.
    ~EnetLink() override {
        if (host) enet_host_destroy(host);
    }

    void on_event(const ENetEvent &e) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // A joiner's peer is set before the connection is made, so its own connect event
            // passes this test. On a host peer is null until the first player arrives.
            if (peer && e.peer != peer) {
                refuse_extra(e.peer);
                break;
            }
            peer = e.peer;
            is_up = true;
            // Silence is judged by the game (5 s); ENet's own limit stays above it.
            enet_peer_timeout(peer, 0, 3000, 8000);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // Data from a peer being refused, from an unknown channel, over the size limit or
            // beyond a full queue is dropped here, even when it was sent reliably.
            if (e.peer == peer && e.channelID < net_channels && queue.size() < queue_max &&
                e.packet->dataLength <= net_message_max)
                queue.push_back({e.channelID, std::vector<uint8_t>(e.packet->data, e.packet->data + e.packet->dataLength)});
            // A received packet belongs to the receiver; the queue holds its own copy, so it is
            // freed in either case.
            enet_packet_destroy(e.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            // A refused player's disconnect must not end the link. A connection attempt that fails
            // also arrives here, giving down without up.
            if (e.peer == peer) {
                is_down = true;
                peer = nullptr;
            }
            break;
        default: break;
        }
    }

    void service(uint32_t) override {
        ENetEvent e;
        while (host && enet_host_service(host, &e, 0) > 0) on_event(e);
    }
    int up() override { return is_up; }
    int down() override { return is_down; }
    int send(int channel, const uint8_t *p, size_t n) override {
        // While a joiner is still connecting, peer is set but is_up is not, so both are tested.
        if (!peer || !is_up) return 0;
        // Unsequenced datagrams are delivered even when they arrive out of order; ENet's plain
        // unreliable mode would discard the late ones.
        const enet_uint32 flags = channel == net_reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
        ENetPacket *packet = enet_packet_create(p, n, flags);
        if (!packet) return 0;
        if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
            enet_packet_destroy(packet);
            return 0;
        }
        enet_host_flush(host);  // out now: waiting for the next service would add a turn
        return 1;
    }
    int receive(int *channel, uint8_t *buf, size_t cap, size_t *n) override {
        while (!queue.empty()) {
            Datagram d = std::move(queue.front());
            queue.pop_front();
            // A datagram that is too long is lost and the next one is tried, so 0 still means the
            // queue is empty.
            if (d.bytes.size() > cap) continue;
            *channel = d.channel;
            if (!d.bytes.empty()) memcpy(buf, d.bytes.data(), d.bytes.size());
            *n = d.bytes.size();
            return 1;
        }
        return 0;
    }
    // Says goodbye after what is queued, and gives it a moment to leave; bounded.
    void close() override {
        if (!host) return;
        if (peer) {
            enet_peer_disconnect_later(peer, 0);
            ENetEvent e;
            // At most 20 waits of 10 ms, about 200 ms in all; the disconnect event ends the loop
            // early.
            for (int i = 0; i < 20 && peer; i++)
                if (enet_host_service(host, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_DISCONNECT) peer = nullptr;
            // No answer came, so the peer is dropped without further notice.
            if (peer) enet_peer_reset(peer);
        }
        peer = nullptr;
        is_down = true;
    }
    // Counts what ENet put on the wire for the whole host, its own headers included.
    uint32_t bytes_sent() override { return host ? host->totalSentData : 0; }
};

}  // namespace

NetLink *net_enet_listen(uint16_t port) {
    if (!enet_ready()) return nullptr;
    ENetAddress a;
    a.host = ENET_HOST_ANY;
    a.port = port;
    EnetLink *l = new EnetLink;
    l->host = enet_host_create(&a, 2, net_channels, 0, 0);  // room to turn a second player away
    if (!l->host) {
        fprintf(stderr, "glyphfall: cannot listen on port %u\n", port);
        // The destructor accepts a null host, so a half-made link can simply be deleted.
        delete l;
        return nullptr;
    }
    return l;
}

NetLink *net_enet_connect(const char *host, uint16_t port) {
    if (!enet_ready()) return nullptr;
    ENetAddress a;
    // net_parse_address lets IPv6 hosts through, and they are turned away here.
    if (strchr(host, ':')) {
        fprintf(stderr, "glyphfall: %s: this build's network library speaks IPv4 only\n", host);
        return nullptr;
    }
    // Looking up a name can block until the resolver answers.
    if (enet_address_set_host(&a, host) != 0) {
        fprintf(stderr, "glyphfall: unknown host '%s'\n", host);
        return nullptr;
    }
    a.port = port;
    EnetLink *l = new EnetLink;
    l->host = enet_host_create(nullptr, 1, net_channels, 0, 0);
    if (!l->host || !(l->peer = enet_host_connect(l->host, &a, net_channels, 0))) {
        fprintf(stderr, "glyphfall: cannot connect to %s:%u\n", host, port);
        delete l;
        return nullptr;
    }
    // Sends the connection request now instead of at the first service call.
    enet_host_flush(l->host);
    return l;
}

#else  // a build without ENet (the web build): no network play

NetLink *net_enet_listen(uint16_t) {
    fprintf(stderr, "glyphfall: this build has no network play\n");
    return nullptr;
}
NetLink *net_enet_connect(const char *, uint16_t) {
    fprintf(stderr, "glyphfall: this build has no network play\n");
    return nullptr;
}

#endif

int net_arg_mode;
uint16_t net_arg_port = net_default_port;
std::string net_arg_address;

// "[::1]:5000" gives host "::1" and port 5000. Text with several colons and no brackets is taken
// whole as the host. On failure *host is untouched, but *port may already hold the default.
int net_parse_address(const std::string &text, std::string *host, uint16_t *port) {
    std::string h = text, p;
    if (!text.empty() && text[0] == '[') {  // [IPv6]:port
        const size_t close = text.find(']');
        if (close == std::string::npos) return 0;
        h = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') return 0;
            p = text.substr(close + 2);
        }
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        const size_t colon = text.find(':');
        h = text.substr(0, colon);
        p = text.substr(colon + 1);
    }
    if (h.empty() || h.size() > 253) return 0;
    for (char c : h)
        if (c <= ' ' || c > '~') return 0;
    *port = net_default_port;
    // Otherwise "host:" would pass as a host with the default port.
    if (!text.empty() && text.back() == ':') return 0;
    if (!p.empty()) {
        // Five digits keep v at 99999 or less, so the sum cannot overflow; 70000 gets this far and
        // fails the range test below.
        if (p.size() > 5) return 0;
        unsigned v = 0;
        for (char c : p) {
            if (c < '0' || c > '9') return 0;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        if (v == 0 || v > 65535) return 0;
        *port = static_cast<uint16_t>(v);
    }
    *host = h;
    return 1;
}

std::vector<std::string> net_local_addresses(void) {
    std::vector<std::string> out;
    struct ifaddrs *list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (struct ifaddrs *i = list; i; i = i->ifa_next) {
            // An interface without an address has a null ifa_addr.
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN];
            const auto *in = reinterpret_cast<const struct sockaddr_in *>(i->ifa_addr);
            if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
            if (strncmp(text, "127.", 4) != 0) out.push_back(text);
        }
        freeifaddrs(list);
    }
    // The result is never empty, so a caller may use the first entry.
    if (out.empty()) out.push_back("127.0.0.1");
    return out;
}
