#include "cli/cli.h"

#include <iostream>

int main(int argc, char* argv[])
{
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return lindenmoor::runCli(arguments, std::cout, std::cerr);
}
