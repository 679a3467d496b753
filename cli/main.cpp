#include "cli/cli.h"
#include "cli/fd_output.h"
#include "common/memory_use.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char* argv[])
{
    lindenmoor::returnLargeBlocksWhenFreed();
    std::ios::sync_with_stdio(false);
    // Standard output through a buffer that remembers why a write failed (a full disk).
    lindenmoor::FdOutputBuffer output(STDOUT_FILENO);
    std::ostream out(&output);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = lindenmoor::runCli(arguments, std::cin, out, std::cerr);
    out.flush();
    return status;
}
