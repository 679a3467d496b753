/*
 * Runs a test body without superuser rights, forking and dropping to nobody only when running as
 * root.
 */
#include "tests/support/ordinary_user.h"

#include <sys/wait.h>
#include <unistd.h>

namespace lindenmoor::fixture {

bool asOrdinaryUser(const std::function<bool()>& body)
{
    if (geteuid() != 0)
        return body();
    const pid_t child = fork();
    if (child == 0) {
        // The group is dropped before the user, because a process that has given up root can no
        // longer change its group.
        const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
        _exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace lindenmoor::fixture
