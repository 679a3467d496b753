#pragma once

#include <cstddef>
#include <string>

namespace lindenmoor {

// What a run over the document list tells the window around it, and asks of it: which
// document comes next, a chance to repaint while it waits, and whether the user stopped it.
// The command line watches nothing.
class RunMonitor {
public:
    virtual ~RunMonitor() = default;

    // Document index (from 0) of total is next.
    virtual void documentStarting(
        std::size_t /*index*/, std::size_t /*total*/, const std::string& /*path*/)
    {
    }
    // Called now and then while the run waits for a document being read.
    virtual void waiting() { }
    // Whether the run should stop before its next document.
    virtual bool cancelled() { return false; }
    // The run is over: read documents of total, stopped early or not.
    virtual void finished(std::size_t /*read*/, std::size_t /*total*/, bool /*cancelled*/) { }
};

} // namespace lindenmoor
