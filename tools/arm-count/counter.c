/* Instruction counter for qemu-arm: a TCG plugin that counts the guest
 * instructions executed while a counting window is open, per translated block.
 *
 * Arguments (qemu-arm -plugin counter.so,on=HEX,off=HEX,out=FILE):
 *   on=HEX   the window opens at every entry of the code at this address
 *            (a marker function), whose block is counted;
 *   off=HEX  and closes at every entry of the code at this one, whose block is
 *            not. Without on= the window is open for the whole run.
 *   out=FILE written at exit: one line per translated block that ran in a
 *            window, "address instructions executions" (hexadecimal address),
 *            after a first line "# windows N instructions M".
 *
 * A block's instructions are added each time it is entered, all of them: a
 * block left half-way by a fault counts whole, which the programs counted here
 * never do. The window is one for every thread of the program (the markers of
 * one thread open and close it for all), and executions are added atomically,
 * so threads running at once lose no count. */
#include <inttypes.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qemu_plugin_api.h"

__attribute__((visibility("default"))) int qemu_plugin_version = ARM_COUNT_PLUGIN_VERSION;

enum role { PLAIN, OPENS, CLOSES };

/* One translation of a block. A block translated again (after the emulator
 * dropped its code cache) gets a record of its own; the report adds them up. */
struct block {
    uint64_t vaddr;
    uint64_t insns;
    uint64_t executions; /* in a window */
    struct block *next;
};

static struct block *blocks;
static pthread_mutex_t blocks_lock = PTHREAD_MUTEX_INITIALIZER;
static uint64_t on_addr, off_addr;
static int have_window;
static int window_open;
static uint64_t windows;
static char out_path[4096];

static void count(struct block *b)
{
    if (__atomic_load_n(&window_open, __ATOMIC_RELAXED))
        __atomic_fetch_add(&b->executions, 1, __ATOMIC_RELAXED);
}

static void plain_entered(unsigned int vcpu, void *userdata)
{
    (void)vcpu;
    count(userdata);
}

static void opener_entered(unsigned int vcpu, void *userdata)
{
    (void)vcpu;
    if (!__atomic_exchange_n(&window_open, 1, __ATOMIC_RELAXED))
        __atomic_fetch_add(&windows, 1, __ATOMIC_RELAXED);
    count(userdata);
}

static void closer_entered(unsigned int vcpu, void *userdata)
{
    (void)vcpu;
    (void)userdata;
    __atomic_store_n(&window_open, 0, __ATOMIC_RELAXED);
}

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    struct block *b = calloc(1, sizeof *b);
    if (!b)
        abort(); /* a count with a block missing would look right and be wrong */
    b->vaddr = qemu_plugin_tb_vaddr(tb);
    b->insns = qemu_plugin_tb_n_insns(tb);
    pthread_mutex_lock(&blocks_lock);
    b->next = blocks;
    blocks = b;
    pthread_mutex_unlock(&blocks_lock);

    qemu_plugin_vcpu_udata_cb_t entered = plain_entered;
    if (have_window && b->vaddr == on_addr)
        entered = opener_entered;
    else if (have_window && b->vaddr == off_addr)
        entered = closer_entered;
    qemu_plugin_register_vcpu_tb_exec_cb(tb, entered, QEMU_PLUGIN_CB_NO_REGS, b);
}

static void report(qemu_plugin_id_t id, void *userdata)
{
    (void)id;
    (void)userdata;
    char line[160];
    FILE *f = fopen(out_path, "w");
    if (!f) {
        snprintf(line, sizeof line, "arm-count: cannot write the counts\n");
        qemu_plugin_outs(line);
        return;
    }
    uint64_t total = 0;
    for (const struct block *b = blocks; b; b = b->next)
        total += b->insns * b->executions;
    fprintf(f, "# windows %" PRIu64 " instructions %" PRIu64 "\n", have_window ? windows : 1, total);
    for (const struct block *b = blocks; b; b = b->next)
        if (b->executions)
            fprintf(f, "%" PRIx64 " %" PRIu64 " %" PRIu64 "\n", b->vaddr, b->insns, b->executions);
    fclose(f);
}

static int parse_hex(const char *s, uint64_t *v)
{
    char *end;
    *v = strtoull(s, &end, 16);
    return *s != '\0' && *end == '\0';
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info,
                                                               int argc, char **argv)
{
    /* Addresses, block lengths and the listing's symbols are the ARM target's. */
    if (info->system_emulation || strcmp(info->target_name, "arm") != 0) {
        qemu_plugin_outs("arm-count: the counter runs under qemu-arm only\n");
        return -1;
    }
    int have_on = 0, have_off = 0, ok = 1;
    for (int i = 0; i < argc; ++i) {
        if (strncmp(argv[i], "on=", 3) == 0)
            have_on = 1, ok &= parse_hex(argv[i] + 3, &on_addr);
        else if (strncmp(argv[i], "off=", 4) == 0)
            have_off = 1, ok &= parse_hex(argv[i] + 4, &off_addr);
        else if (strncmp(argv[i], "out=", 4) == 0 && strlen(argv[i] + 4) < sizeof out_path)
            strcpy(out_path, argv[i] + 4);
        else
            ok = 0;
    }
    if (!ok || have_on != have_off || out_path[0] == '\0' || (have_on && on_addr == off_addr)) {
        qemu_plugin_outs("arm-count: arguments are on=HEX,off=HEX (both or neither, different) and out=FILE\n");
        return -1;
    }
    have_window = have_on;
    window_open = !have_window;
    qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
    qemu_plugin_register_atexit_cb(id, report, NULL);
    return 0;
}
