nowhere;found
DEMO.C
/* demo.c - the sample firmware of the Veldran tutorial.
 *
 * Four simulated sensors are sampled ten times.  Every sample goes into
 * a ring buffer; running totals and the peak value are kept in globals.
 * The program greets the host console, prints its totals and stores a
 * checksum in `result` before it stops at exit_loop.
 */
#include "syscall.h"

#define NSENSORS  4
#define RING_SIZE 8
#define NTICKS    10

struct sensor {
    unsigned char id;        /* channel number 1..4 */
    char name[7];            /* short name for the console */
    short offset;            /* calibration offset added to the raw value */
    int last;                /* last calibrated value */
    unsigned int count;      /* number of samples taken */
};

struct ring {
    int buf[RING_SIZE];
    unsigned int head;       /* next slot to write */
    unsigned int tail;       /* oldest sample */
    unsigned int used;       /* samples held, at most RING_SIZE */
};

struct sensor sensors[NSENSORS] = {
    { 1, "temp",   -5, 0, 0 },
    { 2, "press",  12, 0, 0 },
    { 3, "humid",   0, 0, 0 },
    { 4, "light", 100, 0, 0 },
};

struct ring samples;
volatile int tick;           /* current sampling round */
int total;                   /* sum of all calibrated samples */
int peak = -1;               /* largest sample seen */
int drained;                 /* sum of the samples left in the ring */
int result;

static const char greeting[] = "Hello from V850\r\n";

/* Leaf: a fake A/D converter. */
static int read_adc(int channel, int t)
{
    int raw = (channel * 37 + t * 11) % 200;
    return raw;
}

/* Leaf: append a sample, dropping the oldest one when the ring is full. */
static void ring_put(struct ring *r, int value)
{
    r->buf[r->head] = value;
    r->head = (r->head + 1) % RING_SIZE;
    if (r->used < RING_SIZE)
        r->used++;
    else
        r->tail = (r->tail + 1) % RING_SIZE;
}

/* Leaf: take the oldest sample; returns 0 when the ring is empty. */
static int ring_get(struct ring *r, int *out)
{
    if (r->used == 0)
        return 0;
    *out = r->buf[r->tail];
    r->tail = (r->tail + 1) % RING_SIZE;
    r->used--;
    return 1;
}

/* Non-leaf: sample one sensor and record the calibrated value. */
static int sample_sensor(struct sensor *s, int t)
{
    int raw = read_adc(s->id, t);
    int value = raw + s->offset;

    s->last = value;
    s->count++;
    ring_put(&samples, value);
    return value;
}

/* Non-leaf: print a signed decimal number through the putc hook. */
static void print_number(int n)
{
    char digits[12];
    int i = 0;
    unsigned int u = (n < 0) ? 0u - (unsigned int)n : (unsigned int)n;

    if (n < 0)
        sys_putc('-');
    do {
        digits[i++] = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (i > 0)
        sys_putc(digits[--i]);
}

static void print_labelled(const char *label, int value)
{
    sys_puts(label);
    print_number(value);
    sys_puts("\r\n");
}

int main(void)
{
    int i;
    int v;

    sys_puts(greeting);

    for (tick = 0; tick < NTICKS; tick++) {
        for (i = 0; i < NSENSORS; i++) {
            v = sample_sensor(&sensors[i], tick);
            total += v;
            if (v > peak)
                peak = v;
        }
    }

    while (ring_get(&samples, &v))
        drained += v;

    print_labelled("total=", total);
    print_labelled("peak=", peak);
    print_labelled("drained=", drained);

    result = total * 1000 + peak;
    return result;
}
