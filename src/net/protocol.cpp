// The messages of network play, to and from bytes. The other machine is outside input: every
// field is checked, and a message that is short, long or out of range is dropped whole.
#include <cstring>
#include "net/net.h"

namespace {

// Turns a NetMessage into bytes and back, with numbers low byte first and texts led by their
// length. net_encode runs put_body over a Writer, and net_decode runs get_body over a Reader; the
// two switches must list the same fields in the same order. Errors are not reported where they
// occur: they set full or bad, which stays set, and the outer function turns it into a 0 at the
// end.
struct Writer {
    uint8_t *p;
    size_t cap, n;
    bool full;
    // Past the limit nothing is written, so callers can go on without testing each step.
    void u8(uint32_t v) {
        if (n >= cap) {
            full = true;
            return;
        }
        p[n++] = static_cast<uint8_t>(v);
    }
    // 0x1234 goes out as 34 12.
    void u16(uint32_t v) {
        u8(v & 0xFF);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Longer text is cut at max, which must fit the single length byte.
    void text(const char *s, size_t max) {
        const size_t len = strnlen(s, max);
        u8(static_cast<uint32_t>(len));
        for (size_t i = 0; i < len; i++) u8(static_cast<uint8_t>(s[i]));
    }
    // Writes no length; the caller puts it in front.
    void bytes(const uint8_t *b, size_t len) {
        for (size_t i = 0; i < len; i++) u8(b[i]);
    }
};

struct Reader {
    const uint8_t *p, *end;
    bool bad;
    // Reading past the end gives 0 and sets bad, so p never passes end.
    uint32_t u8() {
        if (p >= end) {
            bad = true;
            return 0;
        }
        return *p++;
    }
    uint32_t u16() {
        // The low byte needs its own statement: within one expression C++ would not fix which u8()
        // call runs first.
        const uint32_t lo = u8();
        return lo | u8() << 8;
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        return lo | u16() << 16;
    }
    // Printable ASCII only: names and lines are shown on screen and printed.
    void text(char *out, size_t max) {
        // out needs room for max + 1 characters. The length is checked before anything is stored,
        // and any failure leaves an empty string.
        const uint32_t len = u8();
        if (len > max) bad = true;
        size_t i = 0;
        for (; !bad && i < len; i++) {
            const uint32_t c = u8();
            if (c < 0x20 || c > 0x7E) bad = true;
            out[i] = static_cast<char>(c);
        }
        out[bad ? 0 : i] = '\0';
    }
};

void put_options(Writer &w, const NetOptions &o) {
    w.u8(o.piecetypes);
    w.u8(o.startinglevel);
    w.u8(o.setn);
    w.u8(o.dbackground);
}

NetOptions get_options(Reader &r) {
    NetOptions o;
    o.piecetypes = static_cast<uint8_t>(r.u8());
    o.startinglevel = static_cast<uint8_t>(r.u8());
    o.setn = static_cast<uint8_t>(r.u8());
    o.dbackground = static_cast<uint8_t>(r.u8());
    // Checking here covers both messages that carry options, the hello and the start.
    if (!net_options_valid(o)) r.bad = true;
    return o;
}

void put_body(Writer &w, const NetMessage &m) {
    switch (m.type) {
    case msg_hello:
        w.u16(m.hello.protocol);
        w.text(m.hello.version, net_text_max);
        w.text(m.hello.dataset, net_text_max);
        w.u32(m.hello.dataset_sum);
        put_options(w, m.hello.options);
        break;
    case msg_refuse: w.text(m.line, net_line_max); break;
    case msg_start:
        w.u16(m.start.game);
        w.u32(m.start.seed);
        w.u8(m.start.delay);
        put_options(w, m.start.options);
        break;
    // The largest inputs message has 14 bytes of type and fixed fields plus 30 records of 33
    // bytes, 1004 in all, which stays under net_message_max.
    case msg_inputs: {
        const NetInputs &in = m.inputs;
        w.u8(in.game);
        w.u16(in.first);
        w.u16(in.ack);
        w.u8(in.has_check);
        // The check fields travel only when has_check is set, and get_inputs skips them by the
        // same flag.
        if (in.has_check) {
            w.u16(in.check_turn);
            w.u32(in.check);
        }
        w.u8(in.count);
        for (int i = 0; i < in.count && i < net_batch_max; i++) {
            w.u8(in.records[i].len);
            w.bytes(in.records[i].bytes, in.records[i].len);
        }
        break;
    }
    case msg_ping:
    case msg_pong: w.u32(m.stamp); break;
    case msg_pause: w.u8(m.flag); break;
    case msg_rematch: w.u16(m.game); break;
    case msg_leave:
        w.u8(m.flag);
        if (m.flag == leave_desync) w.u32(m.turn);
        break;
    // An unknown type counts as an overflow, so net_encode returns 0.
    default: w.full = true; break;
    }
}

void get_inputs(Reader &r, NetInputs *in) {
    in->game = static_cast<uint8_t>(r.u8());
    in->first = static_cast<uint16_t>(r.u16());
    in->ack = static_cast<uint16_t>(r.u16());
    in->has_check = static_cast<uint8_t>(r.u8());
    if (in->has_check > 1) r.bad = true;
    // Cleared so that a reused message does not keep an older check.
    in->check_turn = 0;
    in->check = 0;
    if (in->has_check) {
        in->check_turn = static_cast<uint16_t>(r.u16());
        in->check = r.u32();
    }
    in->count = static_cast<uint8_t>(r.u8());
    if (in->count > net_batch_max) r.bad = true;
    // Testing bad first keeps i inside records when count is too large; the inner loop guards
    // bytes in the same way.
    for (int i = 0; !r.bad && i < in->count; i++) {
        NetRecord &rec = in->records[i];
        rec.len = static_cast<uint8_t>(r.u8());
        if (rec.len > net_record_max) r.bad = true;
        for (int k = 0; !r.bad && k < rec.len; k++) rec.bytes[k] = static_cast<uint8_t>(r.u8());
    }
}

// Fills only the fields that belong to the type; the others keep whatever the caller had in them.
void get_body(Reader &r, NetMessage *m) {
    switch (m->type) {
    case msg_hello:
        m->hello.protocol = static_cast<uint16_t>(r.u16());
        r.text(m->hello.version, net_text_max);
        r.text(m->hello.dataset, net_text_max);
        m->hello.dataset_sum = r.u32();
        m->hello.options = get_options(r);
        break;
    case msg_refuse:
        r.text(m->line, net_line_max);
        if (!m->line[0]) r.bad = true;  // a refusal always says why
        break;
    case msg_start:
        m->start.game = static_cast<uint16_t>(r.u16());
        m->start.seed = r.u32();
        m->start.delay = static_cast<uint8_t>(r.u8());
        m->start.options = get_options(r);
        if (m->start.game == 0 || m->start.delay < net_delay_min || m->start.delay > net_delay_max) r.bad = true;
        break;
    case msg_inputs: get_inputs(r, &m->inputs); break;
    case msg_ping:
    case msg_pong: m->stamp = r.u32(); break;
    case msg_pause:
        m->flag = static_cast<uint8_t>(r.u8());
        if (m->flag > 1) r.bad = true;
        break;
    case msg_rematch:
        m->game = static_cast<uint16_t>(r.u16());
        if (m->game == 0) r.bad = true;
        break;
    case msg_leave:
        m->flag = static_cast<uint8_t>(r.u8());
        if (m->flag > leave_desync) r.bad = true;
        // The turn is on the wire only for a desync, matching put_body.
        m->turn = m->flag == leave_desync ? r.u32() : 0;
        break;
    default: r.bad = true; break;
    }
}

}  // namespace

int net_options_valid(const NetOptions &o) {
    return o.piecetypes >= 4 && o.piecetypes <= 6 && o.startinglevel >= 1 && o.startinglevel <= 10 &&
           o.dbackground <= 1;
}

uint32_t net_turn_near(uint32_t near, uint16_t low) {
    // The difference of the low 16 bits, read as signed, is the shortest way round. With near
    // 65530 and low 4 it is 10, giving turn 65540; with near 65540 and low 65530 it is -10, giving
    // 65530.
    const int16_t diff = static_cast<int16_t>(static_cast<uint16_t>(low - static_cast<uint16_t>(near)));
    // With near 3 and low 65535 the difference is -4, which would wrap below zero, so the result
    // is 65535.
    if (diff < 0 && static_cast<uint32_t>(-diff) > near) return low;  // nothing below turn 0
    return near + static_cast<uint32_t>(static_cast<int32_t>(diff));
}

size_t net_encode(const NetMessage &m, uint8_t *out, size_t cap) {
    // Capped at the same size net_decode accepts, however large the caller's buffer is.
    Writer w = {out, cap < net_message_max ? cap : net_message_max, 0, false};
    w.u8(m.type);
    put_body(w, m);
    // After a 0, out may hold the start of a message and must not be sent.
    return w.full ? 0 : w.n;
}

// m is filled while the bytes are being checked, so its contents count only when this returns 1.
int net_decode(const uint8_t *p, size_t n, NetMessage *m) {
    if (n == 0 || n > net_message_max) return 0;
    Reader r = {p, p + n, false};
    m->type = static_cast<uint8_t>(r.u8());
    get_body(r, m);
    return !r.bad && r.p == r.end;  // nothing left over
}
