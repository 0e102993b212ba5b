// The device application's process entry.
#include <unistd.h>

#include <cstdio>

#include "app_main.h"

int main(void)
{
    const int status = app_main();
    // The worker threads are never joined: they run until the process ends, so
    // the process ends here, without the exit handlers that would tear down the
    // globals those threads still use.
    std::fflush(nullptr);
    _exit(status);
}
