#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lindenmoor {

// One result as a run adds it.
struct AddedResult {
    std::string_view entry; // as added: with the document's path in front when asked
    std::string_view text; // the extracted text alone
    std::size_t document; // the index of its document in the run, from 0
    std::string_view path; // that document's path
    std::size_t element; // the paragraph or line number within the document, from 1; 0: none
    // The part of the document it comes from ("main", "footnote", "comment"...; empty when
    // not known), and for a comment, who wrote it and when (empty when not known).
    std::string_view part = {};
    std::string_view author = {};
    std::string_view date = {};
};

// What a command tells whoever started it while it runs, and asks of them: the windows turn
// it into progress, captions and pointers, the command line into its output. Every call
// comes on the thread the command runs on. The defaults do nothing and never stop a run.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // Document index (from 0) of total is read next.
    virtual void documentStarting(
        std::size_t /*index*/, std::size_t /*total*/, const std::string& /*path*/)
    {
    }
    // Everything the document gave has been added.
    virtual void documentFinished(std::size_t /*index*/) { }
    virtual void resultAdded(const AddedResult& /*result*/) { }
    // The document could not be read; the run goes on with the next one.
    virtual void documentUnreadable(
        std::size_t /*index*/, const std::string& /*path*/, const std::string& /*reason*/)
    {
    }
    // A numbered step of the command failed (the number the windows' error report gives it);
    // the command goes on with its next step.
    virtual void stepFailed(int /*step*/, const std::string& /*what*/) { }
    // Something the user should know that fails nothing (the run goes on as before).
    virtual void warning(const std::string& /*text*/) { }
    // A chance to let a window repaint, given now and then while the run works or waits.
    virtual void yield() { }
    // Whether the run should stop before its next document.
    virtual bool stopRequested() { return false; }
};

} // namespace lindenmoor
