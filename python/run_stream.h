#pragma once

#include "common/run_observer.h"
#include "common/run_outcome.h"
#include "word/document_text_provider.h"
#include "word/model/document_text.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lindenmoor {

class Workspace;

// A document to read: a file (or folder) by its path, or bytes held by the caller.
struct StreamSource {
    std::string path; // empty for bytes
    std::string_view bytes; // the caller keeps them alive while the stream lives
    bool inMemory = false;
};

// A document that could not be read, as the command line names it.
struct StreamFailure {
    std::size_t document; // its place in the run, from 0
    std::string reason;
};

// What a run has given since the last piece: results, in order, or whole documents, and at
// most one failure, which comes after them.
struct StreamPiece {
    struct Result {
        std::size_t document;
        std::size_t number; // the paragraph or line within the document; 0: none
        std::size_t offset; // of its text in texts
        std::size_t size;
        std::string_view part; // "main", "comment"...: a name that lives as long as the program
        std::size_t authorSize = 0; // of a comment's author and date, in texts after its text
        std::size_t dateSize = 0;
    };
    std::string texts;
    std::vector<Result> results;
    std::vector<std::pair<std::size_t, DocumentText>> documents; // their place, their text
    std::optional<StreamFailure> failure;
};

// A command run over documents on a thread of its own, its results handed out a piece at a
// time so that a caller can take them as they come, with a bounded number waiting. The
// caller's thread waits in next() without holding anything the run needs.
class RunStream {
public:
    struct Settings {
        unsigned jobs = 0; // 0: one per hardware thread
        TextParts parts;
        std::string textEncoding;
        bool rememberResults = false; // for the duplicate tests of between and the text sets
    };
    // What the run does: a command over the workspace's documents, reporting to observer;
    // a run that hands out whole documents gives them to the stream.
    using Work = std::function<RunOutcome(Workspace&, RunObserver&, RunStream&)>;
    // Adds the sources (folders scanned as the command line scans them) and starts work.
    // prepare sets the workspace's options before the run starts. Throws Error when a folder
    // cannot be read.
    RunStream(std::vector<StreamSource> sources, const Settings& settings,
        const std::function<void(Workspace&)>& prepare, Work work);
    // Stops the run at its next document and waits for it.
    ~RunStream();
    RunStream(const RunStream&) = delete;
    RunStream& operator=(const RunStream&) = delete;

    // The next piece; nullopt once the run has ended and every piece was taken.
    std::optional<StreamPiece> next();

    // The documents of the run, in order: a path, or empty for bytes (see source()).
    std::size_t documentCount() const noexcept { return m_paths.size(); }
    const std::string& path(std::size_t document) const { return m_paths.at(document); }
    // The source a document came from: its place in the sources given, when it is bytes.
    std::optional<std::size_t> sourceOfBytes(std::size_t document) const;

    // The body of a run that gives documents: hands the one being read on.
    void giveDocument(const DocumentText& text);
    // The folders that could not be read; passed over.
    const std::vector<std::string>& unreadableFolders() const noexcept { return m_unreadable; }

private:
    class Provider;
    class Observer;
    void push(bool force);
    bool cancelled() const;

    std::vector<StreamSource> m_sources;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_unreadable;
    std::unique_ptr<Provider> m_provider;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<Observer> m_observer;
    bool m_rememberResults;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<StreamPiece> m_waiting;
    StreamPiece m_filling; // the run thread's own
    bool m_ended = false;
    bool m_cancelled = false;
    std::thread m_thread;
};

} // namespace lindenmoor
