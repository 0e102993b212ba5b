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
 * Usage: probe PASSES [thumb|arm|threads]   (default thumb) */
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

static void *probe_thread(void *unused)
{
    (void)unused;
    probe();
    return NULL;
}

int main(int argc, char **argv)
{
    const long passes = argc > 1 ? strtol(argv[1], NULL, 10) : 1;
    const char *mode = argc > 2 ? argv[2] : "thumb";
    const int arm = strcmp(mode, "arm") == 0, threads = strcmp(mode, "threads") == 0;
    if (!arm && !threads && strcmp(mode, "thumb") != 0)
        return 2;
    for (long i = 0; i < passes; ++i) {
        pthread_t t;
        if (arm)
            probe_arm();
        else if (!threads)
            probe();
        else if (pthread_create(&t, NULL, probe_thread, NULL) != 0 || pthread_join(t, NULL) != 0)
            return 1;
    }
    return 0;
}
