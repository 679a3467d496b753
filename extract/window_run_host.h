#pragma once

#include "extract/extraction_host.h"

namespace lindenmoor {

class Form1;
class WindowPointer;

// A run in a secondary window: yields to the event loop, writes the results caption, and
// switches that window's pointer and the main window's.
class WindowRunHost final : public ExtractionHost {
public:
    WindowRunHost(Form1& main, WindowPointer& own);
    ~WindowRunHost() override;

    void yield() override;
    void setResultsCaption(const std::string& caption) override;
    void setResultsEnabled(bool enabled) override;
    void setBusy(bool busy) override;
    void mainPointerNormal() override;

private:
    Form1& m_main;
    WindowPointer& m_own;
};

} // namespace lindenmoor
