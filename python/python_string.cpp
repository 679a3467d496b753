#include "python/python_string.h"

#include "python/utf8_measure.h"

#include <cstring>

namespace lindenmoor {

// The interpreter's decoder goes through a general writer that widens its buffer as it meets
// wider characters; a run makes hundreds of thousands of short, mostly ASCII lines, and
// measuring them first, then copying or widening into a str of the right width, is quicker.
PyObject* newPythonString(std::string_view utf8)
{
    const std::optional<Utf8Measure> measure = measureUtf8(utf8);
    if (!measure)
        return PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
    PyObject* string = PyUnicode_New(static_cast<Py_ssize_t>(measure->characters),
        measure->widest < 0x80 ? 0x7F : static_cast<Py_UCS4>(measure->widest));
    if (!string)
        return nullptr;
    if (measure->widest < 0x80) {
        std::memcpy(PyUnicode_DATA(string), utf8.data(), utf8.size());
        return string;
    }
    switch (PyUnicode_KIND(string)) {
    case PyUnicode_1BYTE_KIND:
        widenUtf8(utf8, PyUnicode_1BYTE_DATA(string));
        break;
    case PyUnicode_2BYTE_KIND:
        widenUtf8(utf8, PyUnicode_2BYTE_DATA(string));
        break;
    default:
        widenUtf8(utf8, PyUnicode_4BYTE_DATA(string));
        break;
    }
    return string;
}

} // namespace lindenmoor
