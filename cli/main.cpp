#include "cli/cli.h"
#include "cli/fd_input.h"
#include "cli/fd_output.h"
#include "common/memory_use.h"
#include "common/temporary_files.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // Interrupted, the run leaves no half-written output beside the file it was to replace.
    lindenmoor::removeTemporaryFilesOnSignals();
    lindenmoor::returnLargeBlocksWhenFreed();
    lindenmoor::shareOneHeapUnderAddressLimits();
#ifdef __GLIBC__
    // libzip converts the time of every entry of every package with mktime, and with TZ unset
    // the C library looks at /etc/localtime again each time (a system call an entry). Named
    // (":" and the file it would read anyway), the zone is read once.
    setenv("TZ", ":/etc/localtime", 0);
#endif
    std::ios::sync_with_stdio(false);
    // Standard output through a buffer that remembers why a write failed (a full disk).
    lindenmoor::FdOutputBuffer output(STDOUT_FILENO);
    std::ostream out(&output);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Standard input through a buffer that remembers why a read failed (it is closed).
    lindenmoor::FdInputBuffer inputBuffer(STDIN_FILENO);
    std::istream input(&inputBuffer);
    const int status = lindenmoor::runCli(arguments, input, out, std::cerr);
    out.flush();
    return status;
}
