/* SPDX-License-Identifier: MIT */
/* A C host linked with `-static -lVornService`, as mingw's own libraries are named: it
 * finds the installed libVornService.a and calls the DLL through it. */
#include <stdio.h>

#include "VornService.h"

int main(void) {
    const uint32_t version = VornService_GetVersion();
    printf("static host: VornService %u.%u.%u\n", (unsigned)(version >> 16),
           (unsigned)((version >> 8) & 0xFF), (unsigned)(version & 0xFF));
    return version == VORN_SERVICE_VERSION ? 0 : 1;
}
