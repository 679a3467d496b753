#include "cli/result_writers.h"

#include "common/locale_encoding.h"
#include "results/csv_export.h"
#include "results/result_output.h"

#include <unicode/utf8.h>

#include <array>
#include <cstdint>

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

// Holds bytes back and writes them in large pieces.
class BufferedWriter : public ResultWriter {
public:
    explicit BufferedWriter(ByteSink& sink)
        : m_sink(sink)
    {
    }
    void finish() override
    {
        m_sink.write(m_pending);
        m_pending.clear();
    }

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
            // Into a shared pipe, writes end at records and take what fits whole: the
            // records before this one when it would not fit with them, then this one when
            // it does not fit alone.
            if (m_pending.size() <= limit)
                return;
            if (start > 0) {
                m_sink.write(std::string_view(m_pending).substr(0, start));
                m_pending.erase(0, start);
            }
            if (m_pending.size() > limit) {
                m_sink.write(m_pending);
                m_pending.clear();
            }
            return;
        }
        if (m_pending.size() < kFlushBytes)
            return;
        m_sink.write(m_pending);
        m_pending.clear();
    }

private:
    ByteSink& m_sink;
    std::string m_pending;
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
        switch (m_format) {
        case ResultFormat::TextFile:
            m_line.clear();
            appendTextFileLine(result.entry, m_line);
            m_encoder.append(m_line, out);
            break;
        case ResultFormat::CommaDelimited:
            if (m_any)
                out.push_back(',');
            m_encoder.append(result.entry, out);
            break;
        default: {
            // A CR is a CR in every encoding a locale names, so it is replaced after encoding.
            const std::size_t start = out.size();
            m_encoder.append(result.entry, out);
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
    using BufferedWriter::BufferedWriter;
    void add(const AddedResult& result) override
    {
        record([&](std::string& out) {
            out.append("{\"path\":");
            appendJsonString(result.path, out);
            out.append(",\"index\":").append(std::to_string(result.document + 1));
            out.append(",\"text\":");
            appendJsonString(result.text, out);
            if (result.element)
                out.append(",\"number\":").append(std::to_string(result.element));
            out.append("}\n");
        });
    }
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
            appendCsvRow({result.path, result.element, result.text}, out);
        });
    }
};

} // namespace

std::unique_ptr<ResultWriter> makeResultWriter(ResultFormat format, ByteSink& sink)
{
    switch (format) {
    case ResultFormat::JsonLines:
        return std::make_unique<JsonWriter>(sink);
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
        default:
            out.append("\\u00");
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    out.push_back('"');
}

} // namespace lindenmoor
