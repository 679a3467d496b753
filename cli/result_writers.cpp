#include "cli/result_writers.h"

#include "common/encoding.h"
#include "common/locale_encoding.h"
#include "results/csv_export.h"
#include "results/result_output.h"

#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lindenmoor {

namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

// Where the run of bytes JSON takes as they are (printable ASCII but '"' and '\\') that
// starts at i ends: sixteen bytes a step where SSE2 is there, the rest through plain.
std::size_t plainJsonRunEnd(
    std::string_view text, std::size_t i, const std::array<bool, 256>& plain)
{
#if defined(__SSE2__)
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        // As signed bytes, those from 0x80 are negative: below ' ' with the control characters.
        const __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(' ')),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
        if (const int mask = _mm_movemask_epi8(special))
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (i < text.size() && plain[static_cast<unsigned char>(text[i])])
        ++i;
    return i;
}

// Holds bytes back and writes them in large pieces. Into a shared pipe, each piece is cut
// into writes that end at records and hold at most the pipe's whole-write limit (a record
// longer than that is a write of its own); those writes still go out in a burst, which wakes
// the reader once rather than for every write.
class BufferedWriter : public ResultWriter {
public:
    explicit BufferedWriter(ByteSink& sink)
        : m_sink(sink)
    {
    }
    void finish() override { flush(); }

protected:
    std::string& pending() { return m_pending; }
    // Appends one record with write, whole or not at all: when writing it fails (out of
    // memory), what it had appended is taken back.
    template <class Write> void record(Write&& write)
    {
        const std::size_t start = m_pending.size();
        try {
            write(m_pending);
        } catch (...) {
            m_pending.resize(start);
            throw;
        }
        if (const std::size_t limit = m_sink.wholeWriteLimit()) {
            if (m_pending.size() - m_writeStart > limit && start > m_writeStart)
                endWriteAt(start); // the record does not fit in the write being filled
            if (m_pending.size() - m_writeStart > limit)
                endWriteAt(m_pending.size()); // nor in one of its own
        }
        if (m_pending.size() >= kFlushBytes)
            flush();
    }

private:
    void endWriteAt(std::size_t end)
    {
        m_writeEnds.push_back(end);
        m_writeStart = end;
    }
    void flush()
    {
        const std::string_view pending = m_pending;
        std::size_t from = 0;
        for (const std::size_t end : m_writeEnds) {
            m_sink.write(pending.substr(from, end - from));
            from = end;
        }
        if (from < pending.size())
            m_sink.write(pending.substr(from));
        m_pending.clear();
        m_writeEnds.clear();
        m_writeStart = 0;
    }

    ByteSink& m_sink;
    std::string m_pending;
    std::vector<std::size_t> m_writeEnds; // into a shared pipe: where each write ends
    std::size_t m_writeStart = 0; // where the write being filled starts
};

// The formats in the user's encoding.
class EncodedWriter final : public BufferedWriter {
public:
    EncodedWriter(ResultFormat format, ByteSink& sink)
        : BufferedWriter(sink)
        , m_format(format)
    {
    }
    void add(const AddedResult& result) override
    {
        record([&](std::string& out) { append(result, out); });
    }

private:
    void append(const AddedResult& result, std::string& out)
    {
        // A path in front of the text goes out as given, the rest in the user's encoding.
        std::string_view entry = result.entry;
        std::string_view path;
        if (entry.size() > result.text.size() && entry.starts_with(result.path)) {
            path = result.path;
            entry.remove_prefix(path.size());
        }
        switch (m_format) {
        case ResultFormat::TextFile:
            out.append(path);
            m_line.clear();
            appendTextFileLine(entry, m_line);
            m_encoder.append(m_line, out);
            break;
        case ResultFormat::CommaDelimited:
            if (m_any)
                out.push_back(',');
            out.append(path);
            m_encoder.append(entry, out);
            break;
        default: {
            out.append(path);
            // A CR is a CR in every encoding a locale names, so it is replaced after encoding.
            const std::size_t start = out.size();
            m_encoder.append(entry, out);
            for (std::size_t cr = out.find('\r', start); cr != std::string::npos;
                 cr = out.find('\r', cr + 1))
                out[cr] = ' ';
            out.push_back(m_format == ResultFormat::NulLines ? '\0' : '\n');
            break;
        }
        }
        m_any = true;
    }

    ResultFormat m_format;
    LocaleEncoder m_encoder;
    std::string m_line;
    bool m_any = false;
};

class JsonWriter final : public BufferedWriter {
public:
    JsonWriter(ByteSink& sink, bool details)
        : BufferedWriter(sink)
        , m_details(details)
    {
    }
    void add(const AddedResult& result) override
    {
        // A document gives many results: its path is made JSON once.
        if (m_pathDocument != result.document || m_pathJson.empty()) {
            m_pathJson.clear();
            appendJsonPath(result.path, m_pathJson);
            m_pathJson.append(",\"index\":").append(std::to_string(result.document + 1));
            m_pathDocument = result.document;
        }
        record([&](std::string& out) {
            out.push_back('{');
            out.append(m_pathJson);
            out.append(",\"text\":");
            appendJsonString(result.text, out);
            if (result.element)
                out.append(",\"number\":").append(std::to_string(result.element));
            if (m_details) {
                out.append(",\"part\":");
                appendJsonString(result.part.empty() ? "main" : result.part, out);
                for (const auto& [name, value] : {std::pair{",\"author\":", result.author},
                         std::pair{",\"date\":", result.date}})
                    if (!value.empty()) {
                        out.append(name);
                        appendJsonString(value, out);
                    }
            }
            out.append("}\n");
        });
    }

private:
    bool m_details;
    std::size_t m_pathDocument = 0;
    std::string m_pathJson; // "path", perhaps "path_bytes", and "index" of that document
};

class CsvWriter final : public BufferedWriter {
public:
    explicit CsvWriter(ByteSink& sink)
        : BufferedWriter(sink)
    {
        appendCsvStart(pending());
    }
    void add(const AddedResult& result) override
    {
        record([&](std::string& out) {
            appendCsvRow({result.path, result.element, result.text, true}, out);
        });
    }
};

// The number of results of each document, or the path of each that gave any.
class SummaryWriter final : public BufferedWriter {
public:
    SummaryWriter(DocumentSummary summary, const SummaryStyle& style, ByteSink& sink)
        : BufferedWriter(sink)
        , m_summary(summary)
        , m_style(style)
    {
    }
    void add(const AddedResult& result) override
    {
        if (m_summary == DocumentSummary::FilesWithMatches && m_count == 0)
            record([&](std::string& out) { appendDocument(result.document, result.path, out); });
        ++m_count;
    }
    void documentRead(std::size_t index, std::string_view path) override
    {
        if (m_summary == DocumentSummary::Count)
            record([&](std::string& out) { appendDocument(index, path, out); });
        m_count = 0;
    }

private:
    void appendDocument(std::size_t index, std::string_view path, std::string& out) const
    {
        const bool count = m_summary == DocumentSummary::Count;
        if (m_style.json) {
            out.push_back('{');
            appendJsonPath(path, out);
            out.append(",\"index\":").append(std::to_string(index + 1));
            if (count)
                out.append(",\"count\":").append(std::to_string(m_count));
            out.append("}\n");
            return;
        }
        if (m_style.withPath || !count) {
            out.append(path);
            if (!count) {
                out.push_back(m_style.nul ? '\0' : '\n');
                return;
            }
            out.push_back(m_style.nul ? '\0' : ':');
        }
        out.append(std::to_string(m_count)).push_back('\n');
    }

    DocumentSummary m_summary;
    SummaryStyle m_style;
    std::size_t m_count = 0; // results of the document being read
};

} // namespace

std::unique_ptr<ResultWriter> makeSummaryWriter(
    DocumentSummary summary, const SummaryStyle& style, ByteSink& sink)
{
    return std::make_unique<SummaryWriter>(summary, style, sink);
}

void appendJsonPath(std::string_view path, std::string& out)
{
    out.append("\"path\":");
    appendJsonString(path, out);
    if (isValidUtf8(path))
        return;
    out.append(",\"path_bytes\":\"");
    appendBase64(path, out);
    out.push_back('"');
}

std::unique_ptr<ResultWriter> makeResultWriter(ResultFormat format, ByteSink& sink, bool details)
{
    switch (format) {
    case ResultFormat::JsonLines:
        return std::make_unique<JsonWriter>(sink, details);
    case ResultFormat::Csv:
        return std::make_unique<CsvWriter>(sink);
    default:
        return std::make_unique<EncodedWriter>(format, sink);
    }
}

void appendJsonString(std::string_view text, std::string& out)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Bytes that are written as they are: printable ASCII but the quote and the backslash.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int byte = 0x20; byte < 0x80; ++byte)
            plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
        return plain;
    }();
    out.push_back('"');
    const auto size = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < size) {
        const std::int32_t run = i;
        i = static_cast<std::int32_t>(plainJsonRunEnd(text, static_cast<std::size_t>(i), kPlain));
        out.append(text.data() + run, static_cast<std::size_t>(i - run));
        if (i == size)
            break;
        const auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (byte >= 0x80) {
            const std::int32_t start = i;
            UChar32 c = 0;
            U8_NEXT(text.data(), i, size, c);
            if (c < 0)
                out.append("\xEF\xBF\xBD");
            else
                out.append(text.data() + start, static_cast<std::size_t>(i - start));
            continue;
        }
        ++i;
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f': // a page or section break
            out.append("\\f");
            break;
        default:
            out.append("\\u00");
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    out.push_back('"');
}

} // namespace lindenmoor
