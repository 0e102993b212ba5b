/* Instruction counter for qemu-arm: a TCG plugin that counts the guest
 * instructions executed while a counting window is open, per translated block.
 *
 * Arguments (qemu-arm -plugin counter.so,on=HEX,off=HEX,out=FILE):
 *   on=HEX   a window opens at each entry of the code at this address (a
 *            marker function), whose block is counted;
 *   off=HEX  and closes at the next entry, on the same thread, of the code at
 *            this one, whose block is not. Without on= the window is open for
 *            the whole run.
 *   out=FILE written at exit: a first line "# windows N instructions M
 *            reopened R unopened U crossed C orphaned T open O", then one line
 *            per translated block that ran in a window, "address instructions
 *            executions" (hexadecimal address). R, U, C, T and O tell where the
 *            markers did not pair: opening entries while a window was open,
 *            closing ones while none was, closing ones on another thread than
 *            the window's, threads that ended with their window open (which
 *            is then closed), and 1 when a window was still open at exit. Any
 *            of them makes the count no count of windows (tools/arm-count then
 *            gives no figures). The file is written whole or not at all: a
 *            write that fails leaves none.
 *
 * A block's instructions are added each time it is entered, all of them: a
 * block left half-way by a fault counts whole, which the programs counted here
 * never do. The window is one for every thread of the program (the markers of
 * one thread open and close it for all), and executions are added atomically,
 * so threads running at once lose no count. */
#include <errno.h>
#include <inttypes.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "qemu_plugin_api.h"

__attribute__((visibility("default"))) int qemu_plugin_version = ARM_COUNT_PLUGIN_VERSION;

enum role { PLAIN, OPENS, CLOSES };

/* One translation of a block. A block translated again (after the emulator
 * dropped its code cache) gets a record of its own; the report adds them up. */
struct block {
    uint64_t vaddr;
    uint64_t insns;
    uint64_t executions; /* in a window */
    uint64_t reported;   /* executions when the report began */
    struct block *next;
};

static struct block *blocks;
static pthread_mutex_t blocks_lock = PTHREAD_MUTEX_INITIALIZER;
static uint64_t on_addr, off_addr;
static int have_window;
/* 0 while closed; while open, the vCPU (the thread, under qemu-user) that
 * opened it plus 1; WHOLE_RUN without markers. A thread started after another
 * has ended may get its vCPU number: the window of a thread that ends is
 * closed then, so that a later thread of that number cannot close it. */
#define WHOLE_RUN (-1)
static int window;
static uint64_t windows;
static uint64_t reopened, unopened, crossed, orphaned;
static char out_path[4096];

static void count(struct block *b)
{
    if (__atomic_load_n(&window, __ATOMIC_RELAXED))
        __atomic_fetch_add(&b->executions, 1, __ATOMIC_RELAXED);
}

static void plain_entered(unsigned int vcpu, void *userdata)
{
    (void)vcpu;
    count(userdata);
}

/* A window is one entry of the opening marker and the next entry of the
 * closing one on the same thread, with no other entry of either between: an
 * entry out of that order (a marker entered elsewhere too, the markers given
 * the other way round, a window left open) would make the windows counted
 * other spans than those the figures are divided by. It is noted, and the
 * window stays as it was. */
static void opener_entered(unsigned int vcpu, void *userdata)
{
    int closed = 0;
    if (__atomic_compare_exchange_n(&window, &closed, (int)vcpu + 1, 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        __atomic_fetch_add(&windows, 1, __ATOMIC_RELAXED);
    else
        __atomic_fetch_add(&reopened, 1, __ATOMIC_RELAXED);
    count(userdata);
}

static void closer_entered(unsigned int vcpu, void *userdata)
{
    (void)userdata;
    int mine = (int)vcpu + 1;
    if (__atomic_compare_exchange_n(&window, &mine, 0, 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        return;
    __atomic_fetch_add(mine == 0 ? &unopened : &crossed, 1, __ATOMIC_RELAXED);
}

static void thread_ended(qemu_plugin_id_t id, unsigned int vcpu)
{
    (void)id;
    int mine = (int)vcpu + 1;
    if (__atomic_compare_exchange_n(&window, &mine, 0, 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED))
        __atomic_fetch_add(&orphaned, 1, __ATOMIC_RELAXED);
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

static void write_failed(const char *path)
{
    char line[4200];
    snprintf(line, sizeof line, "arm-count: cannot write the counts to %s: %s\n", path, strerror(errno));
    qemu_plugin_outs(line);
}

/* Into a new file, moved over the counts only once all of it is written: a
 * listing cut short (a full disk) would give figures that look right and
 * lack what was not written. */
static void report(qemu_plugin_id_t id, void *userdata)
{
    (void)id;
    (void)userdata;
    char tmp[sizeof out_path + 4];
    snprintf(tmp, sizeof tmp, "%s.new", out_path);
    FILE *f = fopen(tmp, "w");
    if (!f) {
        write_failed(tmp);
        return;
    }
    /* The header's total and the listing from one reading of the executions. */
    uint64_t total = 0;
    for (struct block *b = blocks; b; b = b->next) {
        b->reported = __atomic_load_n(&b->executions, __ATOMIC_RELAXED);
        total += b->insns * b->reported;
    }
    const int open_at_exit = have_window && __atomic_load_n(&window, __ATOMIC_RELAXED) != 0;
    int ok = fprintf(f, "# windows %" PRIu64 " instructions %" PRIu64 " reopened %" PRIu64 " unopened %" PRIu64
                        " crossed %" PRIu64 " orphaned %" PRIu64 " open %d\n",
                     have_window ? windows : 1, total, reopened, unopened, crossed, orphaned, open_at_exit) > 0;
    for (const struct block *b = blocks; ok && b; b = b->next)
        if (b->reported)
            ok = fprintf(f, "%" PRIx64 " %" PRIu64 " %" PRIu64 "\n", b->vaddr, b->insns, b->reported) > 0;
    ok = !ferror(f) && ok;
    /* fclose writes what is still buffered: its failure is a failed write too. */
    if (fclose(f) != 0 || !ok) {
        write_failed(tmp);
        unlink(tmp);
        return;
    }
    if (rename(tmp, out_path) != 0) {
        write_failed(out_path);
        unlink(tmp);
    }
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
    window = have_window ? 0 : WHOLE_RUN;
    qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
    if (have_window)
        qemu_plugin_register_vcpu_exit_cb(id, thread_ended);
    qemu_plugin_register_atexit_cb(id, report, NULL);
    return 0;
}
