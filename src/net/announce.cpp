// Games announced on the local network: a host answers a broadcast question with its port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstring>
#include "net/net.h"

// Lets a machine ask the local network for running games and lets a host answer. net_find_open and
// net_find_ask send the question; net_announce_serve, called on the socket from net_announce_open,
// replies with the bytes of net_announce_answer; net_find_collect reads replies through
// net_announce_parse into a list. Question and answer both end in the protocol version, so a
// different version is ignored on either side. The sockets don't block, so serving and collecting
// have to be called repeatedly.
static const uint8_t question[] = {'G', 'F', 'N', '?', net_protocol_version};
static const uint8_t answer_tag[] = {'G', 'F', 'N', '!', net_protocol_version};

// Layout: the tag, the port low byte first, then each text as a length byte and its characters.
// Port 24750 is 0x60AE and goes out as AE 60. The longest answer is 5 + 2 + 2 * 33 = 73 bytes.
std::vector<uint8_t> net_announce_answer(uint16_t port, const char *host_name, const char *dataset) {
    std::vector<uint8_t> b(answer_tag, answer_tag + sizeof answer_tag);
    b.push_back(static_cast<uint8_t>(port & 0xFF));
    b.push_back(static_cast<uint8_t>(port >> 8));
    for (const char *text : {host_name, dataset}) {
        const size_t len = strnlen(text, net_text_max);
        b.push_back(static_cast<uint8_t>(len));
        b.insert(b.end(), text, text + len);
    }
    return b;
}

// A length-led printable name of at most net_text_max characters at *at.
static int take_text(const uint8_t *p, size_t n, size_t *at, std::string *out) {
    if (*at >= n) return 0;
    const size_t len = p[(*at)++];
    // *at is at most n here, so n - *at cannot wrap around.
    if (len > net_text_max || len > n - *at) return 0;
    for (size_t i = 0; i < len; i++)
        if (p[*at + i] < 0x20 || p[*at + i] > 0x7E) return 0;
    out->assign(reinterpret_cast<const char *>(p + *at), len);
    *at += len;
    return 1;
}

// Leaves address to net_find_collect, which knows the sender. When it returns 0, out may already
// be partly filled.
int net_announce_parse(const uint8_t *p, size_t n, NetAnnounced *out) {
    const size_t tag = sizeof answer_tag;
    if (n < tag + 2 || memcmp(p, answer_tag, tag) != 0) return 0;
    out->port = static_cast<uint16_t>(p[tag] | p[tag + 1] << 8);
    size_t at = tag + 2;
    if (out->port == 0 || !take_text(p, n, &at, &out->host_name) || !take_text(p, n, &at, &out->dataset)) return 0;
    return at == n;
}

static int udp_socket(void) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    // With this flag recvfrom returns -1 on an empty socket, which is what ends the receive loops
    // below.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

static sockaddr_in ipv4(uint32_t host, uint16_t port) {
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host);
    a.sin_port = htons(port);
    return a;
}

int net_announce_open(void) {
    const int fd = udp_socket();
    if (fd < 0) return -1;
    const int on = 1;
    // Two hosts on one machine both hear a broadcast question.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    const sockaddr_in a = ipv4(INADDR_ANY, net_announce_port);
    // The two options count only if they are set before this call.
    if (bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void net_announce_serve(int fd, uint16_t port, const char *dataset) {
    if (fd < 0) return;
    char name[net_text_max + 1] = "";
    // One byte is held back, so the zero from the initialiser still ends a name that was cut.
    gethostname(name, sizeof name - 1);
    const std::vector<uint8_t> answer = net_announce_answer(port, name, dataset);
    // Larger than the question, so a longer datagram shows its wrong length instead of being cut
    // down to a match.
    uint8_t buf[64];
    sockaddr_in from;
    socklen_t len = sizeof from;
    for (int i = 0; i < 16; i++) {  // a flood of questions costs a bounded time per call
        const ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (n < 0) break;
        if (static_cast<size_t>(n) == sizeof question && memcmp(buf, question, sizeof question) == 0)
            sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr *>(&from), len);
        // recvfrom overwrites len with the size of the sender's address, so it is restored for the
        // next call.
        len = sizeof from;
    }
}

int net_find_open(void) {
    const int fd = udp_socket();
    if (fd < 0) return -1;
    const int on = 1;
    // Sending to the broadcast address fails without this option. The socket is not bound: the
    // first send gives it a port, and answers come back there.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    return fd;
}

void net_find_ask(int fd) {
    if (fd < 0) return;
    for (uint32_t host : {INADDR_BROADCAST, INADDR_LOOPBACK}) {
        const sockaddr_in a = ipv4(host, net_announce_port);
        sendto(fd, question, sizeof question, 0, reinterpret_cast<const sockaddr *>(&a), sizeof a);
    }
}

void net_find_collect(int fd, std::vector<NetAnnounced> *games) {
    if (fd < 0) return;
    uint8_t buf[net_message_max];
    sockaddr_in from;
    socklen_t len = sizeof from;
    for (int i = 0; i < 64; i++) {
        const ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &len);
        len = sizeof from;
        if (n < 0) break;
        NetAnnounced g;
        if (!net_announce_parse(buf, static_cast<size_t>(n), &g)) continue;
        char text[INET_ADDRSTRLEN];
        if (!inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) continue;
        g.address = text;
        bool known = false;
        // Address and port together identify a game, so repeated answers add nothing, even over
        // several calls on the same list.
        for (const NetAnnounced &k : *games) known |= k.address == g.address && k.port == g.port;
        if (!known && games->size() < 16) games->push_back(g);
    }
}

void net_socket_close(int fd) {
    if (fd >= 0) close(fd);
}
