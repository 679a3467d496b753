#pragma once

#include <stdexcept>

namespace lindenmoor {

// A failure whose message tells the user what went wrong and where,
// such as "word/document.xml: bad XML at byte 4812".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace lindenmoor
