#pragma once

#include "common/error.h"

#include <string>

// The kinds of failure a reader reports, each worded so the user knows which it is.
namespace lindenmoor {

[[noreturn]] inline void throwDamaged(const std::string& detail)
{
    throw Error("The document is damaged: " + detail);
}

[[noreturn]] inline void throwNotWordDocument(const std::string& detail)
{
    throw Error("Not a Word document: " + detail);
}

[[noreturn]] inline void throwProtected()
{
    throw Error("The document is password-protected");
}

} // namespace lindenmoor
