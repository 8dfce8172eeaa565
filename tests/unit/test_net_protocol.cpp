// The network messages: every kind survives the trip through bytes, and damaged or hostile bytes
// are refused whole.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "net/net.h"

namespace {

// Zeroes the entire message first, so fields a test leaves unset go to the encoder as zeros rather
// than as leftover stack contents.
NetMessage blank(int type) {
    NetMessage m;
    memset(&m, 0, sizeof m);
    m.type = static_cast<uint8_t>(type);
    return m;
}

// Values the decoder accepts: the range test shows 2 and 7 colours refused, and levels 0 and 11,
// so 5 colours at level 3 lie inside both limits.
NetOptions options() { return NetOptions{5, 3, 1, 1}; }

// Builds a batch whose record lengths cycle from 0 to net_record_max, so empty and full records
// both occur once the batch is long enough. Byte k of record i is i * 7 + k, which makes a swapped
// or shifted record show: record 2 starts at 14, record 3 at 21. The count must not exceed
// net_batch_max.
NetMessage inputs_with(int count) {
    NetMessage m = blank(msg_inputs);
    m.inputs.game = 2;
    m.inputs.first = 1000;
    m.inputs.ack = 65000;
    m.inputs.has_check = 1;
    m.inputs.check_turn = 990;
    m.inputs.check = 0xDEADBEEF;
    m.inputs.count = static_cast<uint8_t>(count);
    for (int i = 0; i < count; i++) {
        m.inputs.records[i].len = static_cast<uint8_t>(i % (net_record_max + 1));
        for (int k = 0; k < m.inputs.records[i].len; k++) m.inputs.records[i].bytes[k] = static_cast<uint8_t>(i * 7 + k);
    }
    return m;
}

// One message of every kind, with fields far from zero.
std::vector<NetMessage> every_kind() {
    std::vector<NetMessage> all;
    NetMessage m = blank(msg_hello);
    m.hello.protocol = net_protocol_version;
    strcpy(m.hello.version, "1.0.0");
    strcpy(m.hello.dataset, "gf320");
    m.hello.dataset_sum = 0x12345678;
    m.hello.options = options();
    all.push_back(m);
    m = blank(msg_refuse);
    strcpy(m.line, "Data set differs: gf320 here, other there");
    all.push_back(m);
    m = blank(msg_start);
    m.start = NetStart{7, 0xCAFEF00D, 4, options()};
    all.push_back(m);
    all.push_back(inputs_with(net_batch_max));
    all.push_back(inputs_with(0));
    m = blank(msg_ping);
    m.stamp = 0x01020304;
    all.push_back(m);
    // The pong reuses the ping's message, stamp included.
    m.type = msg_pong;
    all.push_back(m);
    m = blank(msg_pause);
    m.flag = 1;
    all.push_back(m);
    m = blank(msg_rematch);
    m.game = 3;
    all.push_back(m);
    m = blank(msg_leave);
    all.push_back(m);
    // The same message again, now with a reason and a turn, so a leave is tried both with zeros
    // and with values.
    m.flag = leave_desync;
    m.turn = 4321;
    all.push_back(m);
    return all;
}

// Gives the encoder room for the largest message, then shrinks the buffer to the length it
// returns. A return of 0 yields an empty vector.
std::vector<uint8_t> encode(const NetMessage &m) {
    std::vector<uint8_t> b(net_message_max);
    b.resize(net_encode(m, b.data(), b.size()));
    return b;
}

TEST(NetProtocol, EveryKindComesBackAsItWent) {
    for (const NetMessage &m : every_kind()) {
        SCOPED_TRACE(static_cast<int>(m.type));
        const std::vector<uint8_t> b = encode(m);
        ASSERT_FALSE(b.empty());
        ASSERT_LE(b.size(), net_message_max);
        NetMessage back;
        // The filler makes a field the decoder forgot to write visible: it would hold 0x5A bytes
        // and encode differently from the original.
        memset(&back, 0x5A, sizeof back);
        ASSERT_TRUE(net_decode(b.data(), b.size(), &back));
        EXPECT_EQ(encode(back), b);  // the same fields make the same bytes
        EXPECT_EQ(back.type, m.type);
    }
}

// Comparing bytes alone would miss a field dropped by the encoder, so here the decoded values are
// held against the ones put in.
TEST(NetProtocol, FullBatchFields) {
    const NetMessage m = inputs_with(net_batch_max);
    const std::vector<uint8_t> b = encode(m);
    NetMessage back;
    ASSERT_TRUE(net_decode(b.data(), b.size(), &back));
    EXPECT_EQ(back.inputs.first, 1000u);
    EXPECT_EQ(back.inputs.ack, 65000u);
    EXPECT_EQ(back.inputs.check, 0xDEADBEEFu);
    ASSERT_EQ(back.inputs.count, net_batch_max);
    for (int i = 0; i < net_batch_max; i++) {
        // The lengths must agree before the comparison below uses one of them for both records.
        ASSERT_EQ(back.inputs.records[i].len, m.inputs.records[i].len);
        EXPECT_EQ(0, memcmp(back.inputs.records[i].bytes, m.inputs.records[i].bytes, m.inputs.records[i].len));
    }
}

TEST(NetProtocol, EveryCutAndEveryExtraByteIsRefused) {
    for (const NetMessage &m : every_kind()) {
        std::vector<uint8_t> b = encode(m);
        NetMessage back;
        // Starts at 0, so an empty datagram is covered, and stops one byte short of the full
        // message.
        for (size_t n = 0; n < b.size(); n++) EXPECT_FALSE(net_decode(b.data(), n, &back)) << int(m.type) << " cut at " << n;
        b.push_back(0);
        EXPECT_FALSE(net_decode(b.data(), b.size(), &back)) << int(m.type) << " with a byte more";
    }
}

// One byte of a good message set to a value out of its field's range.
struct Damage {
    const char *what;
    NetMessage m;
    // Offset into the encoded bytes, where 0 is the message type; not an offset into the struct.
    size_t at;
    uint8_t value;
};

TEST(NetProtocol, FieldsOutOfRangeAreRefused) {
    const std::vector<NetMessage> all = every_kind();
    const NetMessage &hello = all[0], &refuse = all[1], &start = all[2], &in = all[3], &pause = all[7];
    const size_t hello_opts = encode(hello).size() - 4;  // the options end the hello
    const size_t start_opts = encode(start).size() - 4;
    // Comes to 13, the offset of the count byte. The first record's length byte follows at 14,
    // which is what the "record too long" row overwrites.
    const size_t in_count = 1 + 1 + 2 + 2 + 1 + 6;       // type, game, first, ack, check flag, check
    const Damage cases[] = {
        {"unknown type", hello, 0, 0},
        {"type past the last", hello, 0, msg_last + 1},
        {"name longer than allowed", hello, 3, net_text_max + 1},
        {"control character in a name", hello, 4, '\n'},
        {"two colours", hello, hello_opts, 2},
        {"seven colours", hello, hello_opts, 7},
        {"level 0", hello, hello_opts + 1, 0},
        {"level 11", hello, hello_opts + 1, 11},
        {"background 2", hello, hello_opts + 3, 2},
        {"empty refusal", refuse, 1, 0},
        {"game 0", start, 1, 0},
        {"delay too short", start, 7, net_delay_min - 1},
        {"delay too long", start, 7, net_delay_max + 1},
        {"start options", start, start_opts, 9},
        {"check flag 2", in, 6, 2},
        {"batch too long", in, in_count, net_batch_max + 1},
        {"record too long", in, in_count + 1, net_record_max + 1},
        {"pause flag 2", pause, 1, 2},
    };
    for (const Damage &d : cases) {
        std::vector<uint8_t> b = encode(d.m);
        ASSERT_LT(d.at, b.size()) << d.what;
        NetMessage back;
        // Without this, a message refused for some other reason would pass as proof that the
        // damage was caught.
        ASSERT_TRUE(net_decode(b.data(), b.size(), &back)) << d.what << ": the undamaged one";
        b[d.at] = d.value;
        EXPECT_FALSE(net_decode(b.data(), b.size(), &back)) << d.what;
    }
}

TEST(NetProtocol, ShortTurnNumbersFindTheNearestTurn) {
    const struct {
        uint32_t near;
        uint16_t low;
        uint32_t turn;
    } cases[] = {
        {0, 0, 0},          {0, 5, 5},           {3, 0xFFFF, 0xFFFF},  // nothing lies below turn 0
        {65530, 2, 65538},  {65540, 65534, 65534}, {200000, static_cast<uint16_t>(200010), 200010},
        {200000, static_cast<uint16_t>(199990), 199990},
    };
    // Only the low 16 bits of a turn are given, and the full number is the candidate closest to
    // near. With near 65530 and low 2, turn 65538 is 8 away while turn 2 is 65528 away, so 65538
    // wins.
    for (const auto &c : cases) EXPECT_EQ(net_turn_near(c.near, c.low), c.turn) << c.near << " " << c.low;
}

TEST(NetProtocol, OversizeDatagramIsRefusedUnread) {
    std::vector<uint8_t> b = encode(every_kind()[5]);
    // Pads the ping with zeros to one byte past the largest size allowed.
    b.resize(net_message_max + 1);
    NetMessage back;
    EXPECT_FALSE(net_decode(b.data(), b.size(), &back));
}

TEST(NetAddress, HostAndPort) {
    struct Case {
        const char *text;
        int ok;
        const char *host;
        uint16_t port;
    } cases[] = {
        {"192.168.1.20", 1, "192.168.1.20", net_default_port},
        {"192.168.1.20:4000", 1, "192.168.1.20", 4000},
        {"example.org:65535", 1, "example.org", 65535},
        {"[::1]:5000", 1, "::1", 5000},
        {"[fe80::1]", 1, "fe80::1", net_default_port},
        {"host:0", 0, "", 0},
        {"host:65536", 0, "", 0},
        {"host:", 0, "", 0},
        {":4000", 0, "", 0},
        {"host:40x0", 0, "", 0},
        {"", 0, "", 0},
        {"[::1", 0, "", 0},
        {"[::1]x", 0, "", 0},
        {"two words", 0, "", 0},
    };
    for (const Case &c : cases) {
        // No accepted row expects these starting values, so a successful parse must have written
        // both outputs.
        std::string host = "unchanged";
        uint16_t port = 1;
        EXPECT_EQ(net_parse_address(c.text, &host, &port), c.ok) << c.text;
        // For refused text only the return value is checked; the host and port in those rows are
        // fillers.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

}  // namespace

namespace {

// The offsets below follow from this answer's layout: tag at 0 to 3, protocol at 4, port at 5 and
// 6, name length at 7, the six characters of "den-pc" at 8 to 13, and the data set's length at 14.
// Changing either string or its length moves them.
TEST(NetAnnounce, AnswerReadsBackAndDamageIsRefused) {
    const std::vector<uint8_t> good = net_announce_answer(24750, "den-pc", "gf320");
    NetAnnounced g;
    ASSERT_TRUE(net_announce_parse(good.data(), good.size(), &g));
    EXPECT_EQ(g.port, 24750);
    EXPECT_EQ(g.host_name, "den-pc");
    EXPECT_EQ(g.dataset, "gf320");

    struct Case {
        const char *what;
        size_t at;
        // -2 clears both port bytes, since 24750 has a nonzero value in each and clearing one
        // would leave a valid port.
        int value;  // -1: cut the answer here
    } cases[] = {
        {"another program's tag", 0, 'X'},
        {"another protocol", 4, net_protocol_version + 1},
        {"port 0", 5, -2},
        {"name past the end", 7, 200},
        {"control character", 8, '\t'},
        {"cut in a name", 9, -1},
        {"cut before the data set", 14, -1},
    };
    for (const Case &c : cases) {
        // Each case damages a fresh copy, so faults never add up.
        std::vector<uint8_t> b = good;
        // Cutting at 9 leaves one character of a six-character name; cutting at 14 ends the answer
        // right after the complete name.
        if (c.value == -1) b.resize(c.at);
        else if (c.value == -2) b[5] = b[6] = 0;
        else b[c.at] = static_cast<uint8_t>(c.value);
        EXPECT_FALSE(net_announce_parse(b.data(), b.size(), &g)) << c.what;
    }
    std::vector<uint8_t> longer = good;
    longer.push_back('x');
    EXPECT_FALSE(net_announce_parse(longer.data(), longer.size(), &g)) << "a byte more";
}

}  // namespace
