#pragma once

#include <string>

namespace lindenmoor {

// What a secondary window's run shows on the main window, and what it reads of it.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // Yes once the main window has begun to close: the secondary windows close for real then.
    virtual bool closing() const = 0;
    // The results list's column header.
    virtual void setResultsCaption(const std::string& caption) = 0;
    // The main window's pointer back to normal.
    virtual void setMainPointerNormal() = 0;
};

} // namespace lindenmoor
