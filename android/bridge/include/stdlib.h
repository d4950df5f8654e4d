/* The two C library functions the bridge uses, as bionic declares them. Debian has no Android
 * sysroot; this folder stands in for it when scripts/android builds the bridge library, and a
 * real NDK build uses bionic's own headers instead. */
#ifndef SIREN_BRIDGE_STDLIB_H
#define SIREN_BRIDGE_STDLIB_H
#include <stddef.h>

void* malloc(size_t size);
void free(void* ptr);

#endif
