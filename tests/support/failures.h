#pragma once

#include "common/error.h"
#include "word/document_reader.h"

#include <string>
#include <string_view>

namespace lindenmoor::fixture {

// The message of the Error that body throws; empty when it throws none.
template <class Body> std::string errorOf(Body&& body)
{
    try {
        body();
        return {};
    } catch (const Error& error) {
        return error.what();
    }
}

// Why bytes cannot be read as a document; empty when they can.
inline std::string failureOf(std::string_view bytes, TextParts parts = {})
{
    return errorOf([&] { documentTextFromBytes(bytes, parts); });
}

} // namespace lindenmoor::fixture
