#pragma once

#include <functional>
#include <sys/types.h>

namespace lindenmoor::fixture {

// The user ordinary tests run as when they are started by the superuser.
inline constexpr uid_t kNobody = 65534;

// Runs body as a user without privileges: in a child process that drops them when this one
// is the superuser, for whom permissions do not bind. True when body returned true.
bool asOrdinaryUser(const std::function<bool()>& body);

} // namespace lindenmoor::fixture
