#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

namespace lindenmoor {

// The two result options of the main window, and the command line's limit.
struct ResultOptions {
    bool showSourceFilename = false; // each result carries its document's path in front
    bool keepDuplicates = false; // the duplicate test is skipped
    // The most results one document gives; those after are not added.
    std::size_t perDocument = std::numeric_limits<std::size_t>::max();
};

// Which text the duplicate test looks for before a result is added.
enum class DuplicateMode {
    None, // no test
    Bare, // the extracted text alone, even when the entry carries its source in front
    Final, // the entry exactly as it would be added
};

// How one command adds its results.
struct ResultStyle {
    std::string_view separator; // between the source path and the text
    DuplicateMode duplicates;
};

// The main window's line commands: "path, text", never a duplicate test.
inline constexpr ResultStyle kMainWindowResults{", ", DuplicateMode::None};
// "Extract Between": "path text", tested on the bare text.
inline constexpr ResultStyle kBetweenResults{" ", DuplicateMode::Bare};
// Text sets: "path text", tested on the entry as added.
inline constexpr ResultStyle kTextSetResults{" ", DuplicateMode::Final};

} // namespace lindenmoor
