#pragma once

#include <string>

namespace lindenmoor {

// What a run of "Extract Between" or of the text sets asks of the windows around it. The
// command line answers with nothing.
class ExtractionHost {
public:
    virtual ~ExtractionHost() = default;

    // Lets window events run once.
    virtual void yield() { }
    // The results list's column header.
    virtual void setResultsCaption(const std::string& /*caption*/) { }
    // Whether the results list takes input.
    virtual void setResultsEnabled(bool /*enabled*/) { }
    // The running window's pointer: busy or normal.
    virtual void setBusy(bool /*busy*/) { }
    // The main window's pointer back to normal.
    virtual void mainPointerNormal() { }
};

} // namespace lindenmoor
