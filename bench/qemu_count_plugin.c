/* Instruction counts for programs that valgrind cannot run (i386 code on a
 * kernel that hands 32-bit programs to qemu): a plugin for qemu's user-mode
 * emulator, read by scripts/instructions.sh.
 *
 *   gcc -O2 -shared -fPIC qemu_count_plugin.c -o libtarv_count.so
 *   qemu-i386 -plugin ./libtarv_count.so,out=counts.txt ./program
 *
 * The program brackets the code to count between two executions of the
 * marker instruction of count_marker.h; for every such pair the plugin writes
 * one line: the guest instructions executed between them. Every translated
 * block adds its length to the count when it runs, so the figure is exact to
 * within the marker's own block at each end, a constant that the 10,000
 * rounds of a benchmark case divide away.
 *
 * With blocks=FILE as well, the plugin also writes a profile: for every
 * translated block run between markers, its guest address, its length and
 * how often it ran between markers ("address length runs", one line each;
 * a block translated twice has two lines), to be matched with the program's
 * symbols (nm) when a count needs explaining. pair=N profiles the Nth pair
 * of markers alone (1 for the first).
 *
 * Written against qemu's plugin interface version 1 (qemu 7.2), which Debian
 * ships without its header: the few functions used are declared here. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
struct qemu_info_t;

enum { QEMU_PLUGIN_CB_NO_REGS = 0 };
enum { QEMU_PLUGIN_INLINE_ADD_U64 = 0 };

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id,
                                           void (*cb)(qemu_plugin_id_t, struct qemu_plugin_tb *));
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb *tb, int op, void *counter, uint64_t add);
void qemu_plugin_register_vcpu_insn_exec_cb(struct qemu_plugin_insn *insn, void (*cb)(unsigned int, void *),
                                            int flags, void *userdata);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, void (*cb)(qemu_plugin_id_t, void *), void *userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb *tb);
struct qemu_plugin_insn *qemu_plugin_tb_get_insn(const struct qemu_plugin_tb *tb, size_t index);
const void *qemu_plugin_insn_data(const struct qemu_plugin_insn *insn);
size_t qemu_plugin_insn_size(const struct qemu_plugin_insn *insn);
uint64_t qemu_plugin_tb_vaddr(const struct qemu_plugin_tb *tb);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb *tb, void (*cb)(unsigned int, void *), int flags,
                                          void *userdata);

#define EXPORTED __attribute__((visibility("default")))

EXPORTED int qemu_plugin_version = 1;

/* nopl 0x7a7a7a7a(%eax): the same bytes in 32- and 64-bit code, and an
 * instruction no compiler emits on its own. */
static const unsigned char MARKER[] = {0x0f, 0x1f, 0x80, 0x7a, 0x7a, 0x7a, 0x7a};

static uint64_t executed;      /* instructions of every block run so far */
static uint64_t opened_at;     /* executed at the first marker of a pair */
static int pair_open;
static FILE *counts;

/* The profile: one record per translated block, kept in a list. */
struct Block {
    uint64_t address, length, runs;
    struct Block *next;
};
static FILE *profile;
static struct Block *blocks;
static unsigned long profiled_pair, pairs_opened;
static int profiling;

static void write_profile(void)
{
    if (!profile)
        return;
    for (struct Block *block = blocks; block; block = block->next)
        if (block->runs)
            fprintf(profile, "%llx %llu %llu\n", (unsigned long long)block->address,
                    (unsigned long long)block->length, (unsigned long long)block->runs);
    fclose(profile);
    profile = NULL;
}

static void block_ran(unsigned int cpu, void *block)
{
    (void)cpu;
    if (profiling)
        ++((struct Block *)block)->runs;
}

static void marker_reached(unsigned int cpu, void *unused)
{
    (void)cpu, (void)unused;
    if (pair_open)
        fprintf(counts, "%llu\n", (unsigned long long)(executed - opened_at));
    else
        opened_at = executed;
    pair_open = !pair_open;
    pairs_opened += pair_open;
    profiling = pair_open && (profiled_pair == 0 || profiled_pair == pairs_opened);
    /* The profile of one pair is written as it closes: a program under wine
     * may be killed as it ends, before the plugin's exit callback. */
    if (!pair_open && profiled_pair != 0 && profiled_pair == pairs_opened)
        write_profile();
}

static int is_marker(const struct qemu_plugin_insn *insn)
{
    return qemu_plugin_insn_size(insn) == sizeof MARKER &&
           memcmp(qemu_plugin_insn_data(insn), MARKER, sizeof MARKER) == 0;
}

static void block_translated(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    size_t length = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed, length);
    for (size_t i = 0; i < length; ++i) {
        struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
        if (is_marker(insn))
            qemu_plugin_register_vcpu_insn_exec_cb(insn, marker_reached, QEMU_PLUGIN_CB_NO_REGS, NULL);
    }
    if (profile) {
        struct Block *block = calloc(1, sizeof *block);
        if (!block)
            return;
        block->address = qemu_plugin_tb_vaddr(tb);
        block->length = length;
        block->next = blocks;
        blocks = block;
        qemu_plugin_register_vcpu_tb_exec_cb(tb, block_ran, QEMU_PLUGIN_CB_NO_REGS, block);
    }
}

static void program_ended(qemu_plugin_id_t id, void *unused)
{
    (void)id, (void)unused;
    fclose(counts);
    write_profile();
}

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const struct qemu_info_t *info, int argc, char **argv)
{
    (void)info;
    const char *path = NULL;
    for (int i = 0; i < argc; ++i)
        if (strncmp(argv[i], "out=", 4) == 0)
            path = argv[i] + 4;
        else if (strncmp(argv[i], "blocks=", 7) == 0 && !(profile = fopen(argv[i] + 7, "w")))
            return -1;
        else if (strncmp(argv[i], "pair=", 5) == 0)
            profiled_pair = strtoul(argv[i] + 5, NULL, 10);
    if (!path || !(counts = fopen(path, "w")))
        return -1;
    setvbuf(counts, NULL, _IOLBF, 0);
    qemu_plugin_register_vcpu_tb_trans_cb(id, block_translated);
    qemu_plugin_register_atexit_cb(id, program_ended, NULL);
    return 0;
}
