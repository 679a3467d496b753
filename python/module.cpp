// The module behind the lindenmoor package: documents read, and the commands run over many
// of them, with the interpreter's lock let go while documents are read.
#include "python/run_stream.h"

#include "common/encoding.h"
#include "common/error.h"
#include "common/memory_use.h"
#include "common/step_report.h"
#include "extract/between_extraction.h"
#include "extract/document_run.h"
#include "extract/line_command.h"
#include "extract/line_extraction.h"
#include "extract/line_numbers.h"
#include "extract/text_sets.h"
#include "extract/workspace.h"
#include "python/python_string.h"
#include "results/result_target.h"
#include "results/run_results.h"
#include "word/document_lines.h"
#include "word/document_properties_reader.h"
#include "word/document_reader.h"
#include "word/shared/text_parts.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <type_traits>

namespace py = pybind11;

namespace lindenmoor {

namespace {

py::str utf8(std::string_view text)
{
    PyObject* decoded = newPythonString(text);
    if (!decoded)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

// The parts names give, and what is told with the text when asked.
TextParts partsOf(const std::vector<std::string>& names, bool linkTargets, bool listLabels,
    const std::string& changes)
{
    const std::optional<ChangeView> view = parseChangeView(changes);
    if (!view)
        throw py::value_error(
            "changes takes \"final\", \"original\" or \"marked\", not \"" + changes + "\"");
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ",") + name;
    const std::optional<TextParts> parts = parseTextParts(list);
    if (!parts)
        throw py::value_error("include takes headers, footers, textboxes, endnotes, comments, embedded or "
                              "all, not \""
            + list + "\"");
    return parts->with(TextPart::LinkTargets, linkTargets)
        .with(TextPart::ListLabels, listLabels)
        .withChangeView(*view);
}

// Paragraphs as "Extract All Lines" cuts them: a table row is one, its cells joined by spaces.
class CollectedTexts final : public ResultTarget {
public:
    bool isListed(std::string_view) const override { return false; }
    void append(std::string_view text, const ResultSource&) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

std::vector<std::string> paragraphsOf(const DocumentText& document)
{
    CollectedTexts collected;
    RunObserver observer;
    RunResults results(collected, {}, observer);
    results.beginDocument(0, {});
    StepReport report(
        {}, [](const StepFailure& failure) { throw Error(std::string(failure.what)); });
    extractLines(document.text, document.rowEnds, LineQuery(LineFilter::All, {}), results, report);
    return std::move(collected.texts);
}

// A document that could not be read again (for its lines or properties): raised in Python
// as lindenmoor.DocumentError(path, reason).
struct RereadFailure {
    std::optional<std::string> path;
    std::string reason;
};

py::object& documentErrorClass()
{
    static py::object* errorClass = new py::object(); // set by the package; never destroyed
    return *errorClass;
}

py::object fileSystemName(const std::string& path)
{
    return py::reinterpret_steal<py::object>(
        PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
}

// A document as read, and where to read it again for its laid-out lines and properties.
class Document {
public:
    Document(
        DocumentText text, std::optional<std::string> path, py::object bytes, std::string encoding)
        : m_text(std::move(text))
        , m_path(std::move(path))
        , m_bytes(std::move(bytes))
        , m_encoding(std::move(encoding))
    {
    }
    py::str text() const { return utf8(m_text.text); }
    py::list paragraphs() const
    {
        py::list list;
        for (const std::string& paragraph : paragraphsOf(m_text))
            list.append(utf8(paragraph));
        return list;
    }
    py::list lines() const
    {
        const std::string lines = readAgain([&](std::string_view bytes) {
            return m_path ? readDocumentLines(*m_path, kEveryLine, m_encoding)
                          : documentLinesFromBytes(bytes, kEveryLine, m_encoding);
        });
        py::list list;
        for (std::size_t start = 0; start < lines.size();) {
            const std::size_t end = lines.find('\n', start);
            list.append(utf8(std::string_view(lines).substr(start, end - start)));
            start = end + 1;
        }
        return list;
    }
    std::string format() const { return std::string(m_text.format); }
    py::object path() const { return m_path ? fileSystemName(*m_path) : py::none(); }
    // What the document stores about itself: names as the command line's properties gives
    // them, counts as ints.
    py::dict properties() const
    {
        const DocumentProperties stored = readAgain([&](std::string_view bytes) {
            return m_path ? readDocumentProperties(*m_path) : documentPropertiesFromBytes(bytes);
        });
        py::dict properties;
        for (std::size_t i = 0; i < kDocumentPropertyCount; ++i) {
            const auto property = static_cast<DocumentProperty>(i);
            const std::optional<std::string>& value = stored.get(property);
            if (!value)
                continue;
            const py::str name(std::string(documentPropertyName(property)));
            if (isCountProperty(property))
                properties[name] = py::int_(std::stoll(*value));
            else
                properties[name] = utf8(*value);
        }
        return properties;
    }

private:
    // What read gives from the document's path or bytes, read with the interpreter's lock let
    // go; RereadFailure when it cannot be read.
    template <class Read> std::invoke_result_t<Read, std::string_view> readAgain(Read&& read) const
    {
        std::string_view bytes;
        if (!m_path)
            bytes = std::string_view(PyBytes_AS_STRING(m_bytes.ptr()),
                static_cast<std::size_t>(PyBytes_GET_SIZE(m_bytes.ptr())));
        const py::gil_scoped_release unlocked;
        try {
            return read(bytes);
        } catch (const std::exception& error) {
            throw RereadFailure{m_path, describeError(error)};
        }
    }

    DocumentText m_text;
    std::optional<std::string> m_path;
    py::object m_bytes; // the bytes read, when the document came from bytes
    std::string m_encoding;
};

// A document read, or Error with the reason the command line gives for it.
template <class Source>
DocumentText readSaying(const Source& source, TextParts parts, const std::string& encoding)
{
    try {
        if constexpr (std::is_same_v<Source, std::string>)
            return readDocumentText(source, parts, encoding);
        else
            return documentFromBytes(source, parts, encoding);
    } catch (const std::exception& error) {
        throw Error(describeError(error));
    }
}

Document readPath(const py::bytes& path, const std::vector<std::string>& include,
    const std::string& encoding, bool linkTargets, bool listLabels, const std::string& changes)
{
    const TextParts parts = partsOf(include, linkTargets, listLabels, changes);
    std::string name = path;
    DocumentText text;
    {
        const py::gil_scoped_release unlocked;
        text = readSaying(name, parts, encoding);
    }
    return Document(std::move(text), std::move(name), py::none(), encoding);
}

Document readBytes(const py::bytes& data, const std::vector<std::string>& include,
    const std::string& encoding, bool linkTargets, bool listLabels, const std::string& changes)
{
    const TextParts parts = partsOf(include, linkTargets, listLabels, changes);
    const std::string_view bytes(
        PyBytes_AS_STRING(data.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(data.ptr())));
    DocumentText text;
    {
        const py::gil_scoped_release unlocked;
        text = readSaying(bytes, parts, encoding);
    }
    return Document(std::move(text), std::nullopt, data, encoding);
}

// The command line's options for a run over many documents.
struct RunOptions {
    bool sourceNames = false;
    bool keepDuplicates = false;
    bool regex = false;
    bool caseSensitive = false;
    bool wholeWords = false;
    std::optional<std::size_t> maxCount;
    bool paragraphs = false;
    std::vector<std::string> include;
    bool linkTargets = false;
    bool listLabels = false;
    std::string changes = "final";
    bool details = false; // each record's part, and a comment's author and date
    std::string encoding;
    unsigned jobs = 0;
};

// One run over many documents, handed to Python a piece at a time.
class Stream {
public:
    Stream(const std::string& command, const std::vector<std::string>& texts,
        const py::list& sources, const RunOptions& options)
    {
        // The bytes of sources given as bytes stay alive in m_held for as long as the run.
        std::vector<StreamSource> streamSources;
        for (const py::handle source : sources) {
            const auto pair = source.cast<py::tuple>();
            const bool inMemory = !pair[0].cast<bool>(); // (is a path, bytes)
            const py::bytes bytes = pair[1].cast<py::bytes>();
            m_held.append(bytes);
            StreamSource streamSource;
            streamSource.inMemory = inMemory;
            if (inMemory)
                streamSource.bytes = std::string_view(PyBytes_AS_STRING(bytes.ptr()),
                    static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr())));
            else
                streamSource.path = bytes;
            streamSources.push_back(std::move(streamSource));
        }
        const TextMatching matching{.regularExpressions = options.regex,
            .caseSensitive = options.caseSensitive,
            .wholeWords = options.wholeWords};
        m_documents = command == "documents";
        m_details = options.details;
        RunStream::Work work = makeWork(command, texts, matching, options);
        const RunStream::Settings settings{.jobs = options.jobs,
            .parts
            = partsOf(options.include, options.linkTargets, options.listLabels, options.changes),
            .textEncoding = options.encoding,
            .rememberResults = command == "between" || command == "text_sets"};
        const auto prepare = [&](Workspace& workspace) {
            workspace.options() = {.showSourceFilename = options.sourceNames,
                .keepDuplicates = options.keepDuplicates};
            if (options.maxCount)
                workspace.options().perDocument = *options.maxCount;
            workspace.setMatching(matching);
        };
        m_encoding = options.encoding;
        const py::gil_scoped_release unlocked; // folders are scanned
        m_stream = std::make_unique<RunStream>(std::move(streamSources), settings, prepare, work);
    }

    ~Stream()
    {
        const py::gil_scoped_release unlocked;
        m_stream.reset();
    }

    // (records or documents, failure) of the run so far; None at the end. Records come a
    // batch at a time, each batch small enough that the interpreter's allocator reuses the
    // memory of the last, where a whole piece's records, freed together, would hand its
    // arenas back and have the next piece fault in new ones.
    py::object next()
    {
        if (!m_piece) {
            const py::gil_scoped_release unlocked;
            m_piece = m_stream->next();
            m_taken = 0;
        }
        if (!m_piece)
            return py::none();
        py::list items;
        if (m_documents) {
            for (auto& [document, text] : m_piece->documents)
                items.append(documentOf(document, std::move(text)));
            m_taken = m_piece->results.size();
        } else {
            const std::size_t end = std::min(m_piece->results.size(), m_taken + kRecordBatch);
            items = recordsOf(*m_piece, m_taken, end);
            m_taken = end;
        }
        py::object failure = py::none();
        if (m_taken == m_piece->results.size()) {
            if (m_piece->failure)
                failure = failureOf(*m_piece->failure);
            m_piece.reset();
        }
        return py::make_tuple(items, failure);
    }

    py::list unreadableFolders() const
    {
        py::list folders;
        for (const std::string& folder : m_stream->unreadableFolders())
            folders.append(py::bytes(folder));
        return folders;
    }

private:
    static RunStream::Work makeWork(const std::string& command,
        const std::vector<std::string>& texts, const TextMatching& matching,
        const RunOptions& options)
    {
        const auto text = [&](std::size_t i) {
            if (texts.size() <= i)
                throw py::value_error(command + " needs its text");
            return texts[i];
        };
        try {
            if (command == "lines" || command == "containing" || command == "not_containing") {
                const LineFilter filter = command == "lines" ? LineFilter::All
                    : command == "containing"                ? LineFilter::Containing
                                                             : LineFilter::NotContaining;
                const std::string search = filter == LineFilter::All ? std::string() : text(0);
                LineQuery(filter, search, matching); // a bad expression is refused now
                return [filter, search](Workspace& workspace, RunObserver& observer, RunStream&) {
                    return runLines(workspace, filter, search, observer);
                };
            }
            if (command == "numbers") {
                const std::string list = text(0);
                parseLineNumberList(list);
                return [list](Workspace& workspace, RunObserver& observer, RunStream&) {
                    return runLineNumbers(workspace, list, observer);
                };
            }
            if (command == "between") {
                const std::string start = text(0);
                const std::string end = text(1);
                if (start.empty() || end.empty())
                    throw py::value_error("between needs a start and an end that are not empty");
                return [start, end](Workspace& workspace, RunObserver& observer, RunStream&) {
                    return runBetween(workspace, start, end, observer);
                };
            }
            if (command == "text_sets") {
                if (texts.empty())
                    throw py::value_error("text_sets needs at least one set");
                for (const std::string& set : texts)
                    if (set.empty())
                        throw py::value_error("a text set may not be empty");
                TextSetQuery(texts, matching);
                const SetElements kind
                    = options.paragraphs ? SetElements::Paragraphs : SetElements::Lines;
                return [texts, kind](Workspace& workspace, RunObserver& observer, RunStream&) {
                    return runTextSets(workspace, texts, kind, observer);
                };
            }
            if (command == "documents")
                return [](Workspace& workspace, RunObserver& observer, RunStream& stream) {
                    return runOverDocuments(workspace, DocumentTexts::Content::Text, observer,
                        [&](const DocumentText& document, RunResults&, StepReport&) {
                            stream.giveDocument(document);
                        });
                };
        } catch (const Error& error) {
            throw py::value_error(error.what());
        }
        throw py::value_error("no command " + command);
    }

    py::object pathOf(std::size_t document) const
    {
        if (m_stream->sourceOfBytes(document))
            return py::none();
        return fileSystemName(m_stream->path(document));
    }
    py::tuple failureOf(const StreamFailure& failure) const
    {
        const std::size_t document = failure.document;
        const bool known = document < m_stream->documentCount();
        return py::make_tuple(known ? pathOf(document) : py::none(),
            known ? sourceOf(document) : py::none(), utf8(failure.reason));
    }
    py::object sourceOf(std::size_t document) const
    {
        if (const auto source = m_stream->sourceOfBytes(document))
            return py::int_(*source);
        return py::none();
    }

    // A record as the command line writes it in JSON: path (and path_bytes when the path is
    // not UTF-8), index from 1, text, number when there is one.
    // The records of results begin to end of a piece, made with the interpreter's own calls: a
    // run gives hundreds of thousands of them.
    py::list recordsOf(const StreamPiece& piece, std::size_t begin, std::size_t end)
    {
        py::list records(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            const StreamPiece::Result& result = piece.results[i];
            if (result.document != m_recordDocument || !m_recordPath)
                startDocument(result.document);
            const py::str text
                = utf8(std::string_view(piece.texts).substr(result.offset, result.size));
            // A copy of the document's record with its text and number set: copying the small
            // dict is quicker than filling a new one.
            PyObject* record = PyDict_Copy(result.number ? m_numbered.ptr() : m_unnumbered.ptr());
            if (!record)
                throw py::error_already_set();
            const auto owned = py::reinterpret_steal<py::object>(record);
            bool set = PyDict_SetItem(record, m_keys.text.ptr(), text.ptr()) == 0;
            if (set && result.number) {
                const py::int_ number(result.number);
                set = PyDict_SetItem(record, m_keys.number.ptr(), number.ptr()) == 0;
            }
            if (set && m_details)
                set = setDetails(record, piece, result);
            if (!set)
                throw py::error_already_set();
            PyList_SET_ITEM(
                records.ptr(), static_cast<Py_ssize_t>(i - begin), owned.inc_ref().ptr());
        }
        return records;
    }

    // What the result is, as --details writes it: its part, and a comment's author and date
    // where they are known.
    bool setDetails(PyObject* record, const StreamPiece& piece, const StreamPiece::Result& result)
    {
        const std::string_view part = result.part.empty() ? "main" : result.part;
        auto known = m_partNames.find(part);
        if (known == m_partNames.end())
            known = m_partNames.emplace(part, utf8(part)).first;
        if (PyDict_SetItem(record, m_keys.part.ptr(), known->second.ptr()) != 0)
            return false;
        std::size_t at = result.offset + result.size;
        for (const auto& [key, size] :
            {std::pair{&m_keys.author, result.authorSize}, std::pair{&m_keys.date, result.dateSize}}) {
            if (size == 0)
                continue;
            const py::str value = utf8(std::string_view(piece.texts).substr(at, size));
            if (PyDict_SetItem(record, key->ptr(), value.ptr()) != 0)
                return false;
            at += size;
        }
        return true;
    }

    // What every record of a document shares: its path (and path_bytes when the path is not
    // UTF-8) and its place in the run.
    void startDocument(std::size_t document)
    {
        m_recordDocument = document;
        m_recordPathBytes = py::none();
        if (m_stream->sourceOfBytes(document)) {
            m_recordPath = py::none();
        } else {
            const std::string& path = m_stream->path(document);
            m_recordPath = utf8(path);
            if (!isValidUtf8(path)) {
                std::string base64;
                appendBase64(path, base64);
                m_recordPathBytes = py::str(base64);
            }
        }
        m_recordIndex = py::int_(document + 1);
        // The record with its keys in the command line's order, text and number to be set.
        m_unnumbered = py::dict();
        m_unnumbered[m_keys.path] = *m_recordPath;
        if (!m_recordPathBytes.is_none())
            m_unnumbered[m_keys.pathBytes] = m_recordPathBytes;
        m_unnumbered[m_keys.index] = m_recordIndex;
        m_unnumbered[m_keys.text] = py::none();
        m_numbered = py::reinterpret_steal<py::dict>(PyDict_Copy(m_unnumbered.ptr()));
        m_numbered[m_keys.number] = py::none();
    }

    py::object documentOf(std::size_t document, DocumentText text)
    {
        const auto source = m_stream->sourceOfBytes(document);
        std::optional<std::string> path;
        py::object bytes = py::none();
        if (source)
            bytes = m_held[*source];
        else
            path = m_stream->path(document);
        return py::make_tuple(pathOf(document), sourceOf(document),
            py::cast(Document(std::move(text), std::move(path), bytes, m_encoding)));
    }

    struct Keys {
        py::str path{"path"};
        py::str pathBytes{"path_bytes"};
        py::str index{"index"};
        py::str text{"text"};
        py::str number{"number"};
        py::str part{"part"};
        py::str author{"author"};
        py::str date{"date"};
    };

    static constexpr std::size_t kRecordBatch = 64;

    std::unique_ptr<RunStream> m_stream;
    std::optional<StreamPiece> m_piece; // being handed out
    std::size_t m_taken = 0; // of its results
    py::list m_held;
    bool m_documents = false;
    bool m_details = false;
    std::map<std::string_view, py::str> m_partNames;
    std::string m_encoding;
    Keys m_keys;
    std::size_t m_recordDocument = 0;
    std::optional<py::object> m_recordPath;
    py::object m_recordPathBytes = py::none();
    py::object m_recordIndex = py::none();
    py::dict m_unnumbered;
    py::dict m_numbered;
};

} // namespace

} // namespace lindenmoor

PYBIND11_MODULE(_lindenmoor, module)
{
    using namespace lindenmoor;
    module.doc() = "The reader and commands behind the lindenmoor package.";
    // As the command line starts: blocks of a megabyte and more go back to the system when
    // freed (else each reading thread's arena keeps them), and the time zone, which libzip
    // converts every entry's time in, is read once rather than once an entry.
    returnLargeBlocksWhenFreed();
#ifdef __GLIBC__
    setenv("TZ", ":/etc/localtime", 0);
#endif
    py::class_<Document>(module, "Document")
        .def_property_readonly("text", &Document::text)
        .def_property_readonly("paragraphs", &Document::paragraphs)
        .def("lines", &Document::lines)
        .def_property_readonly("format", &Document::format)
        .def_property_readonly("properties", &Document::properties)
        .def_property_readonly("path", &Document::path);
    module.def("read_path", &readPath);
    module.def("read_bytes", &readBytes);
    py::class_<RunOptions>(module, "RunOptions")
        .def(py::init<>())
        .def_readwrite("source_names", &RunOptions::sourceNames)
        .def_readwrite("keep_duplicates", &RunOptions::keepDuplicates)
        .def_readwrite("regex", &RunOptions::regex)
        .def_readwrite("case_sensitive", &RunOptions::caseSensitive)
        .def_readwrite("whole_words", &RunOptions::wholeWords)
        .def_readwrite("max_count", &RunOptions::maxCount)
        .def_readwrite("paragraphs", &RunOptions::paragraphs)
        .def_readwrite("include", &RunOptions::include)
        .def_readwrite("link_targets", &RunOptions::linkTargets)
        .def_readwrite("list_labels", &RunOptions::listLabels)
        .def_readwrite("changes", &RunOptions::changes)
        .def_readwrite("details", &RunOptions::details)
        .def_readwrite("encoding", &RunOptions::encoding)
        .def_readwrite("jobs", &RunOptions::jobs);
    py::class_<Stream>(module, "Stream")
        .def(py::init<const std::string&, const std::vector<std::string>&, const py::list&,
            const RunOptions&>())
        .def("next", &Stream::next)
        .def("unreadable_folders", &Stream::unreadableFolders);
    // A document that cannot be read reaches Python as lindenmoor.DocumentError, by the
    // package; anything else the core throws says what went wrong.
    py::register_exception<Error>(module, "ReadError");
    module.def("use_document_error",
        [](py::object errorClass) { documentErrorClass() = std::move(errorClass); });
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure)
                std::rethrow_exception(failure);
        } catch (const RereadFailure& document) {
            const py::object path = document.path ? fileSystemName(*document.path) : py::none();
            PyErr_SetObject(
                documentErrorClass().ptr(), py::make_tuple(path, document.reason).ptr());
        }
    });
}
