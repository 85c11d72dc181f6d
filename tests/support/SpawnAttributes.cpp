/*
 * One signal set serves twice: empty as the mask, then filled with the stop signals as those to
 * reset to default.
 */
#include "SpawnAttributes.h"

#include <csignal>
#include <initializer_list>

void InitSpawnAttributes(posix_spawnattr_t& attr)
{
    posix_spawnattr_init(&attr);
    sigset_t set;
    sigemptyset(&set);
    posix_spawnattr_setsigmask(&attr, &set);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, nSignal);
    posix_spawnattr_setsigdefault(&attr, &set);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}
