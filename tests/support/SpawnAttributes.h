#pragma once
// Spawn attributes for a program under test: the stop signals (SIGINT, SIGTERM, SIGHUP) at
// their defaults and nothing blocked, whatever the test runner left them at.
#include <spawn.h>

void InitSpawnAttributes(posix_spawnattr_t& attr);
