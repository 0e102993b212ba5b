/* A program whose instructions between two markers are known to the
 * instruction: the counter (tools/arm-count) must count them exactly.
 * The probes and their markers are written in assembly so that no compiler
 * choice changes the count. One pass counts, from the entry of the opening
 * marker to the entry of the closing one:
 *   count_on:  bx lr                         1
 *   probe:     mov r0, #TURNS                1
 *   loop:      subs r0, r0, #1; bne loop     2 a turn, TURNS turns
 *              bl count_off                  1
 * that is 2 * TURNS + 3, of which the opening marker 1 and the probe
 * 2 * TURNS + 2.
 *   thumb:   probe() and count_on/count_off in Thumb-2, 1000 turns: 2003 a pass
 *   arm:     probe_arm() and arm_count_on/arm_count_off in ARM state (their
 *            symbols have no Thumb bit), 500 turns: 1003 a pass
 *   threads: probe() as thumb, each pass on a thread of its own, started when
 *            the one before has ended; the main thread, waiting for it, runs
 *            while the window is open
 * and, for a counter that must refuse them, markers that do not pair:
 *   unclosed:  the passes as thumb, then count_on() once more, never closed
 *   early:     count_on() once before the passes, not closed before the first
 *              pass opens its window
 *   crossed:   the passes as thumb, then count_on() on a thread of its own
 *              and count_off() on the main thread while that thread waits
 *   relay:     the passes as thumb, then count_on() on a thread of its own
 *              and count_off() on the next one, started once the first has
 *              ended (under qemu-user it may get the first one's vCPU number)
 * Usage: probe PASSES [thumb|arm|threads|unclosed|early|crossed|relay]   (default thumb) */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

__asm__(".syntax unified\n"
        ".thumb\n"
        ".text\n"
        ".p2align 2\n"
        ".global count_on\n"
        ".type count_on, %function\n"
        ".thumb_func\n"
        "count_on:\n"
        "    bx lr\n"
        ".size count_on, . - count_on\n"
        ".p2align 2\n"
        ".global count_off\n"
        ".type count_off, %function\n"
        ".thumb_func\n"
        "count_off:\n"
        "    nop\n"
        "    bx lr\n"
        ".size count_off, . - count_off\n"
        ".p2align 2\n"
        ".global probe\n"
        ".type probe, %function\n"
        ".thumb_func\n"
        "probe:\n"
        "    push {r4, lr}\n"
        "    bl count_on\n"
        "    mov r0, #1000\n"
        "1:  subs r0, r0, #1\n"
        "    bne 1b\n"
        "    bl count_off\n"
        "    pop {r4, pc}\n"
        ".size probe, . - probe\n"
        /* The same in ARM state; the compiler's own code around it is Thumb. */
        ".arm\n"
        ".p2align 2\n"
        ".global arm_count_on\n"
        ".type arm_count_on, %function\n"
        "arm_count_on:\n"
        "    bx lr\n"
        ".size arm_count_on, . - arm_count_on\n"
        ".global arm_count_off\n"
        ".type arm_count_off, %function\n"
        "arm_count_off:\n"
        "    nop\n"
        "    bx lr\n"
        ".size arm_count_off, . - arm_count_off\n"
        ".global probe_arm\n"
        ".type probe_arm, %function\n"
        "probe_arm:\n"
        "    push {r4, lr}\n"
        "    bl arm_count_on\n"
        "    mov r0, #500\n"
        "1:  subs r0, r0, #1\n"
        "    bne 1b\n"
        "    bl arm_count_off\n"
        "    pop {r4, pc}\n"
        ".size probe_arm, . - probe_arm\n"
        ".thumb\n");

void probe(void);
void probe_arm(void);
void count_on(void);
void count_off(void);

static void *probe_thread(void *unused)
{
    (void)unused;
    probe();
    return NULL;
}

static pthread_barrier_t opened, closed;

static void *open_thread(void *unused)
{
    (void)unused;
    count_on();
    return NULL;
}

static void *close_thread(void *unused)
{
    (void)unused;
    count_off();
    return NULL;
}

/* Opens the window and stays until the main thread has closed it. */
static void *open_and_wait_thread(void *unused)
{
    (void)unused;
    count_on();
    pthread_barrier_wait(&opened);
    pthread_barrier_wait(&closed);
    return NULL;
}

static int on_thread(void *(*run)(void *))
{
    pthread_t t;
    return pthread_create(&t, NULL, run, NULL) == 0 && pthread_join(t, NULL) == 0;
}

int main(int argc, char **argv)
{
    const long passes = argc > 1 ? strtol(argv[1], NULL, 10) : 1;
    const char *mode = argc > 2 ? argv[2] : "thumb";
    const int arm = strcmp(mode, "arm") == 0, threads = strcmp(mode, "threads") == 0;
    const int unclosed = strcmp(mode, "unclosed") == 0, early = strcmp(mode, "early") == 0,
              crossed = strcmp(mode, "crossed") == 0, relay = strcmp(mode, "relay") == 0;
    if (!arm && !threads && !unclosed && !early && !crossed && !relay && strcmp(mode, "thumb") != 0)
        return 2;
    if (early)
        count_on();
    for (long i = 0; i < passes; ++i) {
        if (arm)
            probe_arm();
        else if (!threads)
            probe();
        else if (!on_thread(probe_thread))
            return 1;
    }
    if (unclosed)
        count_on();
    if (crossed) {
        pthread_t t;
        pthread_barrier_init(&opened, NULL, 2);
        pthread_barrier_init(&closed, NULL, 2);
        if (pthread_create(&t, NULL, open_and_wait_thread, NULL) != 0)
            return 1;
        pthread_barrier_wait(&opened);
        count_off();
        pthread_barrier_wait(&closed);
        if (pthread_join(t, NULL) != 0)
            return 1;
    }
    if (relay && !(on_thread(open_thread) && on_thread(close_thread)))
        return 1;
    return 0;
}
