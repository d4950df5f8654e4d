/* The thread-key functions the bridge uses, with bionic's types and values (see stdlib.h here). */
#ifndef SIREN_BRIDGE_PTHREAD_H
#define SIREN_BRIDGE_PTHREAD_H

typedef int pthread_key_t;
typedef int pthread_once_t;
#define PTHREAD_ONCE_INIT 0

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*));
int pthread_setspecific(pthread_key_t key, const void* value);
int pthread_once(pthread_once_t* once_control, void (*init_routine)(void));

#endif
