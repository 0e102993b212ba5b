/* A program whose instructions between two markers are known to the
 * instruction: the counter (tools/arm-count) must count them exactly.
 * probe() and the markers are written in Thumb-2 assembly so that no compiler
 * choice changes the count. One pass counts, from the entry of count_on to the
 * entry of count_off:
 *   count_on:  bx lr                         1
 *   probe:     mov r0, #LOOPS                1
 *   loop:      subs r0, r0, #1; bne loop     2 a turn, LOOPS turns
 *              bl count_off                  1
 * that is 2 * LOOPS + 3, of which count_on 1 and probe 2 * LOOPS + 2.
 * Usage: probe PASSES (each pass of 1000 turns). */
#include <stdlib.h>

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
        ".size probe, . - probe\n");

void probe(void);

int main(int argc, char **argv)
{
    const long passes = argc > 1 ? strtol(argv[1], NULL, 10) : 1;
    for (long i = 0; i < passes; ++i)
        probe();
    return 0;
}
