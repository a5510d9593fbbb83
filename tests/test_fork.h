#pragma once
// fork() for tests whose child process runs game code (a store that dies at a write, a second writer).
// The child has only the forking thread, so the audio device's background opening is taken up first:
// a child that later asked for the device would wait for an opener thread it does not have. The child
// also dies with its parent (the test program's watchdog ends the parent at once) and on its own after
// `limitSeconds`, so a stuck child never keeps the test run's output open.
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "engine/audio/AudioManager.h"

namespace test_fork {

inline pid_t ForkChild(unsigned limitSeconds = 45) {
    ef::AudioManager::Get().FinishOpening(true);
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(125);  // the parent was already gone
        ::alarm(limitSeconds);
    }
    return pid;
}

} // namespace test_fork
