#pragma once

#include <Python.h>

#include <string_view>

namespace lindenmoor {

// A new str of UTF-8 text (a new reference; nullptr with the error set when out of memory).
// Bytes that are not UTF-8 are replaced, as bytes.decode("utf-8", "replace") does.
PyObject* newPythonString(std::string_view utf8);

} // namespace lindenmoor
