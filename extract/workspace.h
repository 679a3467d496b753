#pragma once

#include "common/memory_ceiling.h"
#include "documents/document_list.h"
#include "extract/text_matching.h"
#include "results/add_result.h"
#include "results/result_output.h"
#include "results/results_list.h"
#include "word/shared/text_parts.h"

#include <functional>
#include <map>

namespace lindenmoor {

class DocumentTextProvider;
class ResultTarget;

// What one user works on, whichever front-end they use: the document list, the results list
// and its options, where document texts come from, and the one file channel the saves write
// through. It outlives every window; windows and the command line run its commands and show
// what they did. One command runs at a time.
class Workspace {
public:
    explicit Workspace(DocumentTextProvider& provider, unsigned jobs = 0);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    DocumentList& documents() noexcept { return m_documents; }
    const DocumentList& documents() const noexcept { return m_documents; }
    ResultsList& results() noexcept { return m_results; }
    const ResultsList& results() const noexcept { return m_results; }
    // The options the next run takes: the windows keep them as the user ticks them.
    ResultOptions& options() noexcept { return m_options; }
    DocumentTextProvider& provider() noexcept { return m_provider; }

    // The parts of documents read beyond their main text and footnotes; none at first.
    TextParts textParts() const noexcept { return m_textParts; }
    void setTextParts(TextParts parts) noexcept { m_textParts = parts; }
    // How the search texts of "containing", "not containing", between and the text sets are
    // matched (between's are plain texts always); plain texts ignoring case at first.
    const TextMatching& matching() const noexcept { return m_matching; }
    void setMatching(const TextMatching& matching) noexcept { m_matching = matching; }
    // The encoding plain text is read in; empty (at first): told from its bytes.
    const std::string& textEncoding() const noexcept { return m_textEncoding; }
    void setTextEncoding(std::string name);
    FileChannel& fileChannel() noexcept { return m_fileChannel; }

    // Documents read at once; 0 when made means one per hardware thread.
    unsigned jobs() const noexcept { return m_jobs; }
    void setJobs(unsigned jobs);
    // What the documents of a run may hold in memory at once, however many are read at a time.
    MemoryCeiling& memoryCeiling() noexcept { return m_memoryCeiling; }

    // Where runs add their results: the results list, unless another target was set (the
    // command line streams its results rather than keeping them). nullptr: the list again.
    ResultTarget& resultTarget() noexcept;
    void setResultTarget(ResultTarget* target) noexcept { m_target = target; }

    // Whether a command is running: the others are refused meanwhile.
    bool busy() const noexcept { return m_busy; }

    // Told when a command starts (true) and ends (false), so that windows can show which of
    // their commands are refused meanwhile. Returns an id for removeBusyListener.
    int addBusyListener(std::function<void(bool busy)> listener);
    void removeBusyListener(int id);

    // Marks a command as running for as long as it lives.
    class Run {
    public:
        explicit Run(Workspace& workspace) noexcept;
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        Workspace& m_workspace;
        bool m_outer;
    };

private:
    void setBusy(bool busy);

    DocumentTextProvider& m_provider;
    unsigned m_jobs;
    MemoryCeiling m_memoryCeiling;
    DocumentList m_documents;
    ResultsList m_results;
    ResultOptions m_options;
    TextParts m_textParts;
    std::string m_textEncoding;
    TextMatching m_matching;
    FileChannel m_fileChannel;
    ResultTarget* m_target = nullptr;
    bool m_busy = false;
    std::map<int, std::function<void(bool)>> m_busyListeners;
    int m_nextListener = 0;
};

} // namespace lindenmoor
