/* SPDX-License-Identifier: MIT */
/* The DLL's own stack-protector guard (stack_guard.c). */
#ifndef VORN_STACK_GUARD_H
#define VORN_STACK_GUARD_H

#ifdef __cplusplus
extern "C" {
#endif

/* Seeds the guard for this load of the image at `image`; called at the very start of the
 * DLL's entry point, before anything protected runs. */
void VornSeedStackGuard(const void* image);

#ifdef __cplusplus
}
#endif

#endif /* VORN_STACK_GUARD_H */
