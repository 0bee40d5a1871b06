a:b;;found
src.c
/* multi_a.c - first unit of the two-unit program.
 *
 * Both units have a static function `transform` and a static variable
 * `unit_state` of their own; the globals in multi.h are shared.
 */
#include "multi.h"

int shared_counter = 1;
int result;

static int unit_state = 11;           /* multi_a's own */

static int transform(int x)              /* multi_a's transform: doubles */
{
    unit_state++;
    return x * 2;
}

int a_entry(int v)
{
    shared_counter += 10;
    return transform(v) + unit_state;
}

int main(void)
{
    int r = 0;
    int i;

    for (i = 0; i < 3; i++) {
        r += a_entry(i);              /* transform of this unit */
        r += b_entry(i);              /* transform of multi_b.c */
    }
    r += b_sum();
    r += cfg.rate + cfg.channels + unit_state;
    result = r;
    return result;
}
