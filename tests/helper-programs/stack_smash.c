/* SPDX-License-Identifier: MIT */
/* A program whose one protected frame overruns its buffer, with the DLL's own stack guard
 * and failure routine: it must end at once, with STATUS_STACK_BUFFER_OVERRUN, and never
 * print that it returned. */
#include <stdio.h>
#include <string.h>

#include "stack_guard.h"

static volatile size_t overrun = 64;  /* beyond the buffer, and unknown to the compiler */

static int Overrun(const char* text) {
    char buffer[16];
    memset(buffer, 'x', overrun);
    return buffer[0] == text[0];
}

int main(void) {
    VornSeedStackGuard((const void*)&Overrun); /* any address of the image */
    const int same = Overrun("x");
    printf("stack_smash: returned from a smashed frame (%d)\n", same);
    return 0;
}
