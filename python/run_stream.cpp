/*
 * Runs a command over documents on a thread the constructor starts, and passes what it gives to
 * the caller through a bounded queue of pieces. The Provider reads each document, either from a
 * file path or, for a key made by bytesKey, from bytes the caller holds. The Observer and
 * giveDocument fill m_filling on the run thread, and push moves it into m_waiting under m_mutex,
 * blocking while kWaitingPieces pieces wait. next takes pieces on the caller's thread, and
 * m_ended, set after the run's last forced push, lets it return nullopt once the queue is empty.
 * The destructor sets m_cancelled, which wakes a blocked push, drops later pieces and reaches the
 * run through stopRequested.
 */
#include "python/run_stream.h"

#include "common/step_report.h"
#include "documents/folder_commands.h"
#include "extract/workspace.h"
#include "results/streamed_results.h"
#include "word/document_lines.h"
#include "word/document_reader.h"

#include <charconv>

namespace lindenmoor {

namespace {

// Bytes sources stand in the document list under a name no path has.
constexpr char kBytesMark = '\x01';
// Pieces large enough that the caller is woken a few dozen times a run (it shares the
// processors with the reading threads), and whose texts stay below the size (1 MiB) the
// allocator maps afresh for each and hands back when freed.
constexpr std::size_t kPieceResults = 16384;
constexpr std::size_t kPieceBytes = 512 << 10;
constexpr std::size_t kWaitingPieces = 4;

// The key is the mark followed by the source's index in decimal: source 3 gives the two bytes
// "\x01" and "3". sourceOfKey reads the index back.
std::string bytesKey(std::size_t source)
{
    return std::string(1, kBytesMark) + std::to_string(source);
}

std::optional<std::size_t> sourceOfKey(std::string_view key)
{
    if (key.empty() || key.front() != kBytesMark)
        return std::nullopt;
    std::size_t source = 0;
    // A mark with no digits after it leaves source at 0.
    std::from_chars(key.data() + 1, key.data() + key.size(), source);
    return source;
}

} // namespace

// The program's own reader, with bytes sources read from where the caller keeps them.
class RunStream::Provider final : public DocumentTextProvider {
public:
    // Refers to RunStream::m_sources, which is declared before m_provider, so it is built before
    // this provider and destroyed after it.
    explicit Provider(const std::vector<StreamSource>& sources)
        : m_sources(sources)
    {
    }
    bool canStart() override { return true; }
    bool isRunning() override { return false; }
    bool concurrent() const override { return true; }
    void setTextEncoding(std::string name) override { m_textEncoding = std::move(name); }
    DocumentText documentText(const std::string& path, TextParts parts) override
    {
        if (const auto source = sourceOfKey(path))
            return documentFromBytes(m_sources.at(*source).bytes, parts, m_textEncoding);
        return readDocumentText(path, parts, m_textEncoding);
    }
    std::string documentLines(const std::string& path, std::size_t lineLimit) override
    {
        if (const auto source = sourceOfKey(path))
            return documentLinesFromBytes(m_sources.at(*source).bytes, lineLimit, m_textEncoding);
        return readDocumentLines(path, lineLimit, m_textEncoding);
    }

private:
    const std::vector<StreamSource>& m_sources;
    std::string m_textEncoding;
};

// Gathers what the run gives into the piece being filled, handing it out at each document's
// end when it is large, and at each failure.
class RunStream::Observer final : public RunObserver {
public:
    explicit Observer(RunStream& stream)
        : m_stream(stream)
    {
    }
    // Remembered so that stepFailed and giveDocument can name the document being read.
    void documentStarting(std::size_t index, std::size_t, const std::string&) override
    {
        m_document = index;
    }
    void resultAdded(const AddedResult& result) override
    {
        StreamPiece& piece = m_stream.m_filling;
        // Each result records where its text starts in piece.texts. Author and date follow the
        // text directly, so they sit at offset + size and at offset + size + authorSize.
        piece.results.push_back({result.document, result.element, piece.texts.size(),
            result.text.size(), result.part, result.author.size(), result.date.size()});
        piece.texts.append(result.text).append(result.author).append(result.date);
    }
    // Not forced, so a piece is handed out only once it holds kPieceResults results or kPieceBytes
    // of text.
    void documentFinished(std::size_t) override { m_stream.push(false); }
    void documentUnreadable(
        std::size_t index, const std::string&, const std::string& reason) override
    {
        // Forced, so the failure comes after the results already gathered, and the next failure
        // starts a new piece; a piece never holds two.
        m_stream.m_filling.failure = StreamFailure{index, reason};
        m_stream.push(true);
    }
    void stepFailed(int, const std::string& what) override
    {
        m_stream.m_filling.failure = StreamFailure{m_document, what};
        m_stream.push(true);
    }
    bool stopRequested() override { return m_stream.cancelled(); }
    std::size_t document() const noexcept { return m_document; }

private:
    RunStream& m_stream;
    std::size_t m_document = 0;
};

RunStream::RunStream(std::vector<StreamSource> sources, const Settings& settings,
    const std::function<void(Workspace&)>& prepare, Work work)
    : m_sources(std::move(sources))
    , m_provider(std::make_unique<Provider>(m_sources))
    , m_workspace(std::make_unique<Workspace>(*m_provider, settings.jobs))
    , m_observer(std::make_unique<Observer>(*this))
    , m_rememberResults(settings.rememberResults)
{
    m_provider->setTextEncoding(settings.textEncoding);
    m_workspace->setTextParts(settings.parts);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < m_sources.size(); ++i)
        paths.push_back(m_sources[i].inMemory ? bytesKey(i) : m_sources[i].path);
    // addPaths reports to a plain local observer rather than to m_observer; the folders it could
    // not read come back in the outcome.
    RunObserver quiet;
    const FolderOutcome added
        = addPaths(m_workspace->documents(), paths, documentFilePatterns(), quiet);
    // Taken from the workspace after scanning, so a folder source may become several documents.
    // Document indexes follow this list, not the sources.
    for (std::size_t i = 0; i < m_workspace->documents().count(); ++i)
        m_paths.emplace_back(m_workspace->documents().text(i));
    m_unreadable = added.unreadable;
    if (prepare)
        prepare(*m_workspace);
    m_thread = std::thread([this, work = std::move(work)] {
        StreamedResults remembered(m_rememberResults);
        m_workspace->setResultTarget(&remembered);
        try {
            // With no documents, work is not called, but the forced push and m_ended below still
            // end the stream.
            if (!m_paths.empty())
                work(*m_workspace, *m_observer, *this);
        } catch (const std::exception& error) {
            // A thrown error becomes the failure of the document one past the last, so it names no
            // document of the run.
            m_filling.failure = StreamFailure{m_paths.size(), describeError(error)};
        }
        // Forced, so the last results and any failure are handed out before m_ended lets next
        // return nullopt.
        push(true);
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    });
}

// Cancelling before the join wakes a push that is blocked on a full queue. Otherwise the join
// would wait for as long as the caller does not call next.
RunStream::~RunStream()
{
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool RunStream::cancelled() const
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

std::optional<std::size_t> RunStream::sourceOfBytes(std::size_t document) const
{
    return sourceOfKey(m_paths.at(document));
}

void RunStream::giveDocument(const DocumentText& text)
{
    // Forced, so each document given goes out at once, together with any results gathered before
    // it.
    m_filling.documents.emplace_back(m_observer->document(), text);
    push(true);
}

void RunStream::push(bool force)
{
    StreamPiece& piece = m_filling;
    const bool empty = piece.results.empty() && piece.documents.empty() && !piece.failure;
    // Example with force false: 20 results and 600 KiB of texts go out, since 600 KiB reaches
    // kPieceBytes (512 KiB); 20 results and 10 KiB stay in the piece.
    if (empty
        || (!force && piece.results.size() < kPieceResults && piece.texts.size() < kPieceBytes))
        return;
    std::unique_lock lock(m_mutex);
    // At most kWaitingPieces pieces wait at once, besides the one being filled.
    m_changed.wait(lock, [&] { return m_cancelled || m_waiting.size() < kWaitingPieces; });
    if (!m_cancelled)
        m_waiting.push_back(std::move(piece));
    // The moved-from or dropped piece is reset, so later results start a fresh, empty piece.
    m_filling = {};
    m_changed.notify_all();
}

std::optional<StreamPiece> RunStream::next()
{
    std::unique_lock lock(m_mutex);
    // Pieces still waiting are handed out after the run ends; nullopt comes only when m_ended is
    // set and the queue is empty.
    m_changed.wait(lock, [&] { return !m_waiting.empty() || m_ended; });
    if (m_waiting.empty())
        return std::nullopt;
    StreamPiece piece = std::move(m_waiting.front());
    m_waiting.pop_front();
    // Wakes a push that is waiting for room.
    m_changed.notify_all();
    return piece;
}

} // namespace lindenmoor
