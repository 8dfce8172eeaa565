// A qemu-user plugin (QEMU 7.2's TCG plugin API, version 1) that counts the guest instructions
// executed between two marker instructions: orr r1, r1, r1 opens a section, orr r2, r2, r2 closes it.
// Usage: qemu-arm -plugin libgf_qemu_insn_count.so -d plugin -D LOG PROGRAM ...
// At exit LOG gets "insns N sections M": N instructions inside the M sections, to within the
// few instructions of the marker calls themselves.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The part of qemu-plugin.h this plugin calls. Debian ships QEMU's plugin-capable binaries but not
// the header; these declarations follow the plugin ABI of QEMU 7.2 (version 1), a plain C ABI.
extern "C" {
typedef uint64_t qemu_plugin_id_t;
struct qemu_info_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb *tb);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void *userdata);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void *userdata);
void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb *tb, enum qemu_plugin_op op, void *ptr,
                                              uint64_t imm);
void qemu_plugin_register_vcpu_insn_exec_cb(struct qemu_plugin_insn *insn, qemu_plugin_vcpu_udata_cb_t cb,
                                            enum qemu_plugin_cb_flags flags, void *userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb *tb);
struct qemu_plugin_insn *qemu_plugin_tb_get_insn(const struct qemu_plugin_tb *tb, size_t idx);
const void *qemu_plugin_insn_data(const struct qemu_plugin_insn *insn);
size_t qemu_plugin_insn_size(const struct qemu_plugin_insn *insn);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void *userdata);
void qemu_plugin_outs(const char *string);

__attribute__((visibility("default"))) extern const int qemu_plugin_version;
__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                                               int argc, char **argv);
}

const int qemu_plugin_version = 1;

static constexpr uint32_t kBeginMarker = 0xE1811001;  // orr r1, r1, r1
static constexpr uint32_t kEndMarker = 0xE1822002;    // orr r2, r2, r2

static uint64_t executed;       // every guest instruction, added per translation block as it starts
static uint64_t section_start;  // executed at the last open marker
static uint64_t inside;         // instructions inside closed sections
static uint64_t sections;
static bool open_section;

static void on_begin(unsigned int, void *) {
    section_start = executed;
    open_section = true;
}

static void on_end(unsigned int, void *) {
    if (!open_section) return;
    inside += executed - section_start;
    sections++;
    open_section = false;
}

static uint32_t word_of(const struct qemu_plugin_insn *insn) {
    uint32_t w = 0;
    if (qemu_plugin_insn_size(insn) == sizeof w) memcpy(&w, qemu_plugin_insn_data(insn), sizeof w);
    return w;
}

static void on_translate(qemu_plugin_id_t, struct qemu_plugin_tb *tb) {
    const size_t n = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed, n);
    for (size_t i = 0; i < n; i++) {
        struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
        const uint32_t w = word_of(insn);
        if (w == kBeginMarker)
            qemu_plugin_register_vcpu_insn_exec_cb(insn, on_begin, QEMU_PLUGIN_CB_NO_REGS, nullptr);
        if (w == kEndMarker)
            qemu_plugin_register_vcpu_insn_exec_cb(insn, on_end, QEMU_PLUGIN_CB_NO_REGS, nullptr);
    }
}

static void report_at_exit(qemu_plugin_id_t, void *) {
    char line[128];
    snprintf(line, sizeof line, "insns %" PRIu64 " sections %" PRIu64 " total %" PRIu64 "\n", inside,
             sections, executed);
    qemu_plugin_outs(line);
}

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *, int, char **) {
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_atexit_cb(id, report_at_exit, nullptr);
    return 0;
}
