#include "word/rtf/rtf_reader.h"

#include "common/encoding.h"
#include "common/reading_budget.h"
#include "word/model/document_properties.h"
#include "word/model/text_sink.h"
#include "word/shared/code_page.h"
#include "word/shared/field_codes.h"
#include "word/shared/read_errors.h"
#include "word/shared/reader_limits.h"
#include "word/shared/text_marks.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace lindenmoor {

namespace {

constexpr std::size_t kMaxControlWordLength = 32;
constexpr std::size_t kMaxParameterDigits = 10;
constexpr std::size_t kMaxFontNameBytes = 64; // enough to tell the name's character set

// Where the text of a group goes.
enum class Destination {
    Body, // the main text, or the footnote being read
    Skip, // a destination without body text
    FontTable,
    ListText, // a list label, for a formatting listener only
    Object, // an embedded object: only its {\result} shows
    Shape, // a shape, when text boxes are read: only its text (\shptxt, \dptxbxtext) shows
    Picture, // a picture in the body, when its room is measured: its size and data
    CommentAuthor, // {\*\atnauthor} and {\*\atndate}, when comments are read
    CommentDate,
    ObjectClass, // an object's {\*\objclass} and {\*\objdata}, when embedded objects are read
    ObjectData,
};

// The most a list label, a comment's author or its date holds: the rest is dropped.
constexpr std::size_t kMaxShortText = 1024;

// A part of the document that a group holds and that ends with the group.
enum class Story : unsigned char { None, Footnote, Endnote, Comment, HeaderFooter, TextBox };

struct GroupState {
    Destination destination = Destination::Body;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    bool hidden = false;
    bool deleted = false; // a tracked change's: \deleted, \revised
    bool inserted = false;
    int font = -1;
    Story opens = Story::None; // the story this group holds: its end ends the story
    bool nestedRow = false; // inside {\*\nesttableprops}: row definitions of a nested table
    bool opensField = false; // {\field}, when link targets are read
    bool opensObject = false; // {\object}, when embedded objects are read
    bool fieldCode = false; // inside its {\*\fldinst}
};

constexpr std::size_t kMaxGroupDepth = limits::kMaxRtfGroupStateBytes / sizeof(GroupState);

struct Font {
    int charset = -1;
    int codePage = 0;
};

// What a picture's words say of its width: the width it is shown at (\picwgoal, twips) or
// else its own (\picw: pixels, or hundredths of a millimetre in a metafile), cropped at its
// sides (\piccropl, \piccropr, twips) and scaled (\picscalex, percent).
struct PictureSize {
    long long goal = 0;
    long long own = 0;
    bool metafile = false;
    long long cropLeft = 0;
    long long cropRight = 0;
    long long scale = 100;

    void read(std::string_view word, std::optional<int> parameter)
    {
        const long long value = parameter.value_or(0);
        if (word == "picwgoal")
            goal = value;
        else if (word == "picw")
            own = value;
        else if (word == "piccropl")
            cropLeft = value;
        else if (word == "piccropr")
            cropRight = value;
        else if (word == "picscalex")
            scale = value;
        else if (word == "wmetafile" || word == "emfblip" || word == "macpict")
            metafile = true;
    }

    int twips() const
    {
        const long long shown = goal > 0 ? goal : metafile ? own * 1440 / 2540 : own * 15;
        const long long width = (shown - cropLeft - cropRight) * std::clamp(scale, 0LL, 10000LL);
        return static_cast<int>(std::clamp(width / 100, 0LL, 10'000'000LL));
    }
};

// The character set a font's name gives, for fonts without \fcharset: Windows named the
// fonts of its other code pages "Arial CE", "Times New Roman Cyr" and so on; -1 for none.
int charsetOfFontName(std::string_view name)
{
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    static constexpr std::pair<std::string_view, int> kSuffixes[]
        = {{" CE", 238}, {" Cyr", 204}, {" Greek", 161}, {" Tur", 162}, {" Baltic", 186}};
    for (const auto& [suffix, charset] : kSuffixes)
        if (name.size() > suffix.size() && name.ends_with(suffix))
            return charset;
    return -1;
}

// Control words that open a destination whose content is no body text.
bool isSkippedDestination(std::string_view word)
{
    static const std::string_view skipped[] = {
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "shp",
        "shpinst",
        "shprslt",
        "nonshppict",
        "listtable",
        "listoverridetable",
        "listtext",
        "pntext",
        "pn",
        "fldinst",
        "ftnsep",
        "ftnsepc",
        "ftncn",
        "aftnsep",
        "aftnsepc",
        "aftncn",
        "annotation",
        "atnid",
        "atnauthor",
        "txe",
        "xe",
        "tc",
        "rxe",
        "bkmkstart",
        "bkmkend",
        "nonesttables",
        "revtbl",
        "rsidtbl",
        "generator",
        "xmlnstbl",
        "themedata",
        "colorschememapping",
        "datastore",
        "latentstyles",
        "filetbl",
        "template",
        "userprops",
        "docvar",
        "falt",
        "panose",
        "fontemb",
        "objdata",
        "objclass",
        "objname",
        "mmathPr",
        "upr",
    };
    // Looked up for every control word: a set rather than a walk through the list.
    static const std::unordered_set<std::string_view> set(std::begin(skipped), std::end(skipped));
    return set.contains(word);
}

// The native data of an OLE 1 object (version, format 2 for an embedded one, then its
// class, topic and item names, each after its length, then the data after its size): nullopt
// for a linked object (format 1), empty for one that does not hold together.
std::optional<std::string_view> nativeDataOf(std::string_view object)
{
    const auto u32 = [&](std::size_t at) -> std::optional<std::uint32_t> {
        if (at > object.size() || object.size() - at < 4)
            return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(object[at + i]))
                << (8 * i);
        return value;
    };
    if (u32(4) == 1u)
        return std::nullopt;
    if (u32(4) != 2u)
        return std::string_view{};
    std::size_t at = 8;
    for (int name = 0; name < 3; ++name) {
        const std::optional<std::uint32_t> length = u32(at);
        if (!length || *length > object.size() - at - 4)
            return std::string_view{};
        at += 4 + *length;
    }
    const std::optional<std::uint32_t> size = u32(at);
    if (!size || *size > object.size() - at - 4)
        return std::string_view{};
    return object.substr(at + 4, *size);
}

// A comment's time as {\*\atndate} writes it: a date and time packed into a number
// (minutes, hours, day, month, years since 1900, from the lowest bits), local time.
std::string commentDate(std::string_view digits)
{
    long long packed = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), packed);
    if (error != std::errc() || packed <= 0)
        return {};
    const auto bits = static_cast<std::uint32_t>(packed);
    return dateText(static_cast<int>((bits >> 20) & 0x1FF) + 1900,
        static_cast<int>((bits >> 16) & 0xF), static_cast<int>((bits >> 11) & 0x1F),
        static_cast<int>((bits >> 6) & 0x1F), static_cast<int>(bits & 0x3F), 0, false);
}

class RtfReader {
public:
    RtfReader(std::string_view bytes, TextSink& sink, RtfFormattingListener* listener)
        : m_bytes(bytes)
        , m_sink(sink)
        , m_listener(listener)
        , m_readsHeaders(sink.wants(TextPart::Headers))
        , m_readsFooters(sink.wants(TextPart::Footers))
        , m_readsTextBoxes(sink.wants(TextPart::TextBoxes))
        , m_readsEndnotes(sink.wants(TextPart::Endnotes))
        , m_readsComments(sink.wants(TextPart::Comments))
        , m_readsLinkTargets(sink.wants(TextPart::LinkTargets))
        , m_changeView(sink.changeView())
        , m_readsListLabels(sink.wants(TextPart::ListLabels))
        , m_readsEmbedded(sink.wants(TextPart::Embedded))
        , m_measuresObjects(sink.measuresObjects())
    {
    }

    void read()
    {
        if (!m_bytes.starts_with("{\\rtf"))
            throwNotWordDocument("the file is not RTF");
        while (m_at < m_bytes.size()) {
            const char c = m_bytes[m_at];
            if (c == '{') {
                ++m_at;
                openGroup();
            } else if (c == '}') {
                ++m_at;
                closeGroup();
                if (m_groups.empty())
                    return; // the document's own group has closed
            } else if (c == '\\') {
                ++m_at;
                control();
            } else if (c == '\r' || c == '\n') {
                ++m_at;
            } else {
                ++m_at;
                const auto byte = static_cast<unsigned char>(c);
                literal(byte);
                // The byte after a double-byte character's first is its second, whatever it
                // is: Shift_JIS and the Chinese and Korean code pages have '\' and '}' there.
                if (m_at < m_bytes.size() && leadsDoubleByte(byte) && m_bytes[m_at] != '\r'
                    && m_bytes[m_at] != '\n')
                    literal(static_cast<unsigned char>(m_bytes[m_at++]), true);
            }
        }
        throwDamaged("the RTF ends before its groups close (the file is cut short)");
    }

private:
    GroupState& state() { return m_groups.back(); }

    void openGroup()
    {
        endText();
        m_unicodeFallback = 0;
        if (m_groups.size() >= kMaxGroupDepth)
            throwDamaged("RTF groups nested deeper than " + std::to_string(kMaxGroupDepth));
        GroupState next = m_groups.empty() ? GroupState{} : state();
        next.opens = Story::None;
        next.opensField = false;
        next.opensObject = false;
        m_groups.push_back(next);
        m_groupStart = true;
        if (m_listener)
            m_listener->groupOpened();
    }

    void closeGroup()
    {
        endText();
        m_unicodeFallback = 0;
        if (m_groups.empty())
            throwDamaged("the RTF closes a group it never opened");
        endStory(state().opens);
        endFieldGroup();
        if (state().destination == Destination::Picture
            && (m_groups.size() < 2
                || m_groups[m_groups.size() - 2].destination != Destination::Picture)) {
            if (m_listener)
                m_listener->beforeBodyText();
            m_sink.inlineObject(m_picture.twips());
        }
        if (state().opensObject)
            embeddedObject();
        const bool labelEnds = state().destination == Destination::ListText
            && (m_groups.size() < 2
                || m_groups[m_groups.size() - 2].destination != Destination::ListText);
        if (labelEnds && !m_listener)
            listLabelText();
        if (m_listener) {
            if (labelEnds) {
                m_listener->listLabel(m_label);
                m_label.clear();
            }
            m_listener->groupClosed();
        }
        m_groups.pop_back();
        m_groupStart = false;
    }

    // A list label the writer put in {\listtext} goes before the paragraph's text, followed
    // by one tab whatever followed it there, when the group holding it is shown.
    void listLabelText()
    {
        std::string label = std::move(m_label);
        m_label.clear();
        if (m_groups.size() < 2)
            return; // a label outside any group (the file's own is missing) stands nowhere
        const GroupState& holder = m_groups[m_groups.size() - 2];
        if (holder.destination != Destination::Body || holder.hidden || holder.deleted)
            return;
        while (!label.empty() && (label.back() == '\t' || label.back() == ' '))
            label.pop_back();
        if (label.empty())
            return;
        if (m_mergedBreakPending) {
            m_mergedBreakPending = false;
            endText();
            m_sink.paragraphEnd();
        }
        m_text.append(label).append(marks::text(marks::kTab));
    }

    // An object's data ({\*\objdata}, hexadecimal): an OLE 1 object whose native data is the
    // embedded document's file (a compound file, a package...), told with its class.
    void embeddedObject()
    {
        std::string bytes;
        bytes.reserve(m_objectData.size() / 2);
        int high = -1;
        for (const char c : m_objectData) {
            const int digit = std::isxdigit(static_cast<unsigned char>(c))
                ? (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10)
                : -1;
            if (digit < 0)
                continue;
            if (high < 0) {
                high = digit;
            } else {
                bytes.push_back(static_cast<char>(high << 4 | digit));
                high = -1;
            }
        }
        m_objectData.clear();
        if (const std::optional<std::string_view> native = nativeDataOf(bytes))
            m_sink.embeddedObject(
                {m_sink.takesEmbeddedObject() ? *native : std::string_view{}, m_objectClass, {}});
    }

    // The end of a field's code reads where it links; the end of the field tells it.
    void endFieldGroup()
    {
        const GroupState& s = state();
        const bool codeEnds
            = s.fieldCode && m_groups.size() >= 2 && !m_groups[m_groups.size() - 2].fieldCode;
        if (codeEnds && !m_fieldLinks.empty())
            m_fieldLinks.back().target = hyperlinkTargetOf(m_fieldLinks.back().code);
        if (s.opensField && !m_fieldLinks.empty()) {
            if (emitting() && !m_fieldLinks.back().target.empty())
                m_sink.linkTarget(m_fieldLinks.back().target);
            m_fieldLinks.pop_back();
        }
    }

    // Deleted text is told, as a revision, in any view of changes but the final one.
    bool emitting() const
    {
        const GroupState& s = m_groups.back();
        return s.destination == Destination::Body && !s.hidden
            && (!s.deleted || m_changeView != ChangeView::Final);
    }

    // The sink's revisions made those of the text about to be told.
    void tellRevisions(const GroupState& s)
    {
        const auto tell = [&](bool& told, bool now, Revision revision) {
            if (told == now)
                return;
            told = now;
            if (now)
                m_sink.beginRevision(revision);
            else
                m_sink.endRevision(revision);
        };
        tell(m_toldInserted, s.inserted, Revision::Insertion);
        tell(m_toldDeleted, s.deleted, Revision::Deletion);
    }

    // The text so far is told with the revisions it had, before they change.
    void flushBeforeRevision()
    {
        if (m_changeView != ChangeView::Final)
            flush();
    }

    // Where the text of a short destination is held: a list label, a comment's author or date.
    std::string* shortDestinationText()
    {
        switch (state().destination) {
        case Destination::ListText:
            return &m_label;
        case Destination::CommentAuthor:
            return &m_commentAuthor;
        case Destination::CommentDate:
            return &m_commentDate;
        case Destination::ObjectClass:
            return &m_objectClass;
        default:
            return nullptr;
        }
    }

    // Text and marks go to the sink only from the body, visible and (in the final view) not
    // deleted.
    void text(std::string_view utf8)
    {
        endLoneHighSurrogate();
        if (state().fieldCode) {
            std::string& code = m_fieldLinks.back().code;
            constexpr std::size_t kMaxFieldCode = 4096;
            code.append(utf8.substr(0, kMaxFieldCode - std::min(kMaxFieldCode, code.size())));
            return;
        }
        if (std::string* held = shortDestinationText()) {
            held->append(utf8.substr(0, kMaxShortText - std::min(kMaxShortText, held->size())));
            return;
        }
        if (state().destination == Destination::ObjectData) {
            growWithin(m_objectData, utf8.size(), m_objectDataMemory);
            m_objectData.append(utf8); // hexadecimal digits, as the file holds them
            return;
        }
        if (!emitting())
            return;
        if (m_mergedBreakPending) {
            m_mergedBreakPending = false;
            endText();
            m_sink.paragraphEnd();
        }
        m_text.append(utf8);
    }

    // The text so far to the sink, before a mark, a group's end or the document's end: a high
    // surrogate waiting for its other half then stands alone.
    void endText()
    {
        endLoneHighSurrogate();
        flush();
    }

    // The text so far to the sink, before a change of its format: a high surrogate may still
    // find its other half after it (\uc0\u55357\uc1 \u56424).
    void flush()
    {
        flushBytes();
        if (!m_text.empty()) {
            if (m_listener)
                m_listener->beforeBodyText();
            if (m_changeView != ChangeView::Final)
                tellRevisions(state());
            m_sink.text(m_text);
        }
        m_text.clear();
    }

    // The code page of a font's bytes (-1 for a symbol font), else of the document's.
    int codePageOfFont(int number) const
    {
        const auto font = m_fonts.find(number);
        if (font != m_fonts.end()) {
            if (font->second.codePage)
                return font->second.codePage;
            if (font->second.charset == 2)
                return -1; // a symbol font
            if (font->second.charset == 0 && m_macDocument)
                return m_ansiCodePage;
            if (const int fromCharset = codePageOfCharset(font->second.charset))
                return fromCharset;
        }
        return m_ansiCodePage;
    }

    int currentCodePage() const { return codePageOfFont(m_groups.back().font); }

    // Bytes in the document's code page wait here, so a double-byte character given as two
    // \'hh escapes decodes whole.
    void pushByte(unsigned char byte)
    {
        endLoneHighSurrogate();
        if (std::string* held = shortDestinationText()) {
            // Short texts are decoded at once, in their font's code page.
            const int codePage = currentCodePage();
            if (held->size() >= kMaxShortText)
                return;
            if (codePage == -1) {
                appendUtf8(*held, 0xF000 + byte);
            } else {
                CodePageDecoder decoder(codePage);
                const char one = static_cast<char>(byte);
                decoder.appendDecoded(std::string_view(&one, 1), *held);
            }
            return;
        }
        if (!emitting())
            return;
        const int codePage = currentCodePage();
        if (!m_bytesPending.empty() && codePage != m_pendingCodePage)
            flushBytes();
        m_pendingCodePage = codePage;
        m_bytesPending.push_back(static_cast<char>(byte));
    }

    void flushBytes()
    {
        if (m_bytesPending.empty())
            return;
        if (m_pendingCodePage == -1) {
            for (const char byte : m_bytesPending)
                appendUtf8(m_text, 0xF000 + static_cast<unsigned char>(byte));
        } else {
            if (!m_decoder || m_decoder->codePage() != m_pendingCodePage)
                m_decoder = std::make_unique<CodePageDecoder>(m_pendingCodePage);
            m_decoder->appendDecoded(m_bytesPending, m_text);
        }
        m_bytesPending.clear();
    }

    // Whether byte starts a character of two bytes in the code page raw bytes are read in here.
    bool leadsDoubleByte(unsigned char byte) const
    {
        if (byte < 0x81)
            return false;
        // A font's name is in its own code page.
        const bool naming = m_groups.back().destination == Destination::FontTable;
        switch (naming ? codePageOfFont(m_fontInTable) : currentCodePage()) {
        case 932: // Shift_JIS
            return byte <= 0x9F || (byte >= 0xE0 && byte <= 0xFC);
        case 936: // GBK
        case 949: // Unified Hangul
        case 950: // Big5
            return byte <= 0xFE;
        default:
            return false;
        }
    }

    // A character of the text; trail: the second byte of a double-byte character, text
    // whatever its value.
    void literal(unsigned char c, bool trail = false)
    {
        m_groupStart = false;
        if (m_unicodeFallback > 0) {
            --m_unicodeFallback;
            return;
        }
        if (m_listener && state().destination != Destination::Body
            && state().destination != Destination::ListText)
            m_listener->destinationCharacter(static_cast<char>(c));
        if (state().destination == Destination::FontTable) {
            if (c == ';' && !trail) {
                if (const int named = charsetOfFontName(m_fontName); named != -1) {
                    Font& font = m_fonts[m_fontInTable];
                    if (font.charset == -1)
                        font.charset = named;
                }
                m_fontInTable = -1;
                m_fontName.clear();
            } else if (m_fontInTable >= 0 && m_fontName.size() < kMaxFontNameBytes) {
                m_fontName.push_back(static_cast<char>(c));
            }
            return;
        }
        if (c < 0x80 && !trail) {
            flushBytes();
            const char ascii = static_cast<char>(c);
            text(std::string_view(&ascii, 1));
        } else {
            pushByte(c);
        }
    }

    // A mark that a tracked change inserted or deleted joins its paragraph to the next where
    // the view leaves it out.
    void paragraphMark()
    {
        if (!emitting())
            return;
        endText();
        const GroupState& s = state();
        if (showsRevisedMark(m_changeView, s.inserted, s.deleted))
            m_sink.paragraphEnd();
    }

    void structural(void (TextSink::*mark)())
    {
        if (!emitting())
            return;
        endText();
        (m_sink.*mark)();
    }

    void control()
    {
        if (m_at >= m_bytes.size())
            throwDamaged("the RTF ends inside a control word");
        const char first = m_bytes[m_at];
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        if (!std::isalpha(static_cast<unsigned char>(first))) {
            ++m_at;
            symbol(first, groupStart);
            return;
        }
        const std::size_t start = m_at;
        while (m_at < m_bytes.size() && std::isalpha(static_cast<unsigned char>(m_bytes[m_at])))
            if (++m_at - start > kMaxControlWordLength)
                throwDamaged("an RTF control word longer than "
                    + std::to_string(kMaxControlWordLength) + " letters");
        const std::string_view word = m_bytes.substr(start, m_at - start);
        std::optional<int> parameter;
        const std::size_t numberStart = m_at;
        if (m_at < m_bytes.size() && m_bytes[m_at] == '-')
            ++m_at;
        const std::size_t digitsStart = m_at;
        std::size_t significant = digitsStart; // past the leading zeros
        while (m_at < m_bytes.size() && std::isdigit(static_cast<unsigned char>(m_bytes[m_at]))) {
            if (significant == m_at && m_bytes[m_at] == '0')
                ++significant;
            ++m_at;
        }
        if (m_at > digitsStart) {
            // A number of more digits than any parameter has stands at the end of the range,
            // as other readers take it; the text goes on.
            long long value = 0; // all zeros leave it
            if (m_at - significant > kMaxParameterDigits)
                value = INT32_MAX + 1LL;
            else
                std::from_chars(m_bytes.data() + significant, m_bytes.data() + m_at, value);
            if (m_bytes[numberStart] == '-')
                value = -value;
            parameter = static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
        } else {
            m_at = numberStart;
        }
        if (m_at < m_bytes.size() && m_bytes[m_at] == ' ')
            ++m_at;
        if (m_unicodeFallback > 0 && word != "bin") {
            --m_unicodeFallback;
            return;
        }
        if (!m_listener) {
            controlWord(word, parameter, groupStart);
            return;
        }
        // Text before a change of formatting goes to the sink in the format it was set in.
        if (word != "u")
            flush();
        m_listener->controlWord(word, parameter, groupStart, emitting());
        controlWord(word, parameter, groupStart);
        m_listener->controlWordDone(word, emitting());
    }

    void symbol(char c, bool groupStart)
    {
        switch (c) {
        case '*':
            // An optional destination: kept only where it holds body text (nested table rows).
            // The control word after it still stands at the start of the group.
            if (groupStart) {
                m_optionalDestination = true;
                m_groupStart = true;
            }
            return;
        case '\'': {
            if (m_at + 2 > m_bytes.size())
                throwDamaged("the RTF ends inside a \\' escape");
            int value = 0;
            const auto [end, error]
                = std::from_chars(m_bytes.data() + m_at, m_bytes.data() + m_at + 2, value, 16);
            if (error != std::errc() || end != m_bytes.data() + m_at + 2)
                throwDamaged("a malformed \\' escape in the RTF");
            m_at += 2;
            if (m_unicodeFallback > 0) {
                --m_unicodeFallback;
                return;
            }
            if (state().destination == Destination::FontTable)
                return;
            // An escaped line end ends the paragraph, as Word reads it; it never
            // stays in the text as a control character.
            if (value == '\r' || value == '\n')
                impliedParagraphEnd();
            else
                pushByte(static_cast<unsigned char>(value));
            return;
        }
        case '\r':
        case '\n':
            if (m_unicodeFallback > 0) {
                --m_unicodeFallback;
                return;
            }
            impliedParagraphEnd();
            return;
        default:
            break;
        }
        if (m_unicodeFallback > 0) {
            --m_unicodeFallback;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            flushBytes();
            text(std::string_view(&c, 1));
            return;
        case '~':
            flushBytes();
            text(marks::kNoBreakSpace);
            return;
        case '_':
            flushBytes();
            text(marks::text(marks::kNoBreakHyphen));
            return;
        case '-':
            flushBytes();
            text(marks::text(marks::kOptionalHyphen));
            return;
        default:
            return; // \| \: and others: formula and index marks, no text
        }
    }

    // Opens the story the current group holds; the body text that follows goes to it.
    void beginStory(Story story, TextPart part = TextPart::Headers)
    {
        endText();
        GroupState& s = state();
        s.destination = Destination::Body;
        s.opens = story;
        switch (story) {
        case Story::Footnote: {
            const std::string id = std::to_string(m_footnotes++);
            m_sink.footnoteReference(id, false); // the mark itself came as \chftn
            m_sink.beginFootnote(id);
            break;
        }
        case Story::Endnote: {
            const std::string id = std::to_string(m_endnotes++);
            m_sink.endnoteReference(id);
            m_sink.beginEndnote(id);
            break;
        }
        case Story::Comment: {
            const std::string id = std::to_string(m_comments++);
            m_sink.commentReference(id);
            m_sink.beginComment(id);
            break;
        }
        case Story::HeaderFooter:
            m_sink.beginHeaderFooter(part, m_sections);
            break;
        case Story::TextBox:
            m_sink.beginTextBox();
            break;
        case Story::None:
            return;
        }
        ++m_storiesOpen;
        if (story != Story::TextBox)
            m_inNote = true;
    }

    void endStory(Story story)
    {
        switch (story) {
        case Story::Footnote:
            m_sink.endFootnote();
            break;
        case Story::Endnote:
            m_sink.endEndnote();
            break;
        case Story::Comment:
            m_sink.commentDetails(m_commentAuthor, commentDate(m_commentDate));
            m_commentDate.clear();
            m_sink.endComment();
            break;
        case Story::HeaderFooter:
            m_sink.endHeaderFooter();
            break;
        case Story::TextBox:
            m_sink.endTextBox();
            break;
        case Story::None:
            return;
        }
        --m_storiesOpen;
        if (story != Story::TextBox)
            m_inNote = false;
    }

    // Whether an optional destination ({\*\word ...}) holds text this reader tells.
    bool readsOptionalDestination(std::string_view word) const
    {
        // A picture in Word's own form ({\*\shppict}) shows; its older form is skipped.
        return word == "nesttableprops" || word == "footnote" || word == "shppict"
            || (m_readsComments
                && (word == "annotation" || word == "atnauthor" || word == "atndate"))
            || (m_readsEmbedded && (word == "objclass" || word == "objdata"))
            || (m_readsTextBoxes && (word == "shpinst" || word == "do"));
    }

    void destination(std::string_view word, bool groupStart)
    {
        GroupState& s = state();
        // Notes, comments, headers and footers start in the body, not inside one another.
        const bool storyMayStart = groupStart && s.destination == Destination::Body && !m_inNote;
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (word == "footnote") {
            // Endnotes are written as footnotes marked \ftnalt.
            const bool endnote = m_bytes.substr(m_at).starts_with("\\ftnalt");
            if (storyMayStart && !endnote) {
                beginStory(Story::Footnote);
            } else if (storyMayStart && m_readsEndnotes) {
                beginStory(Story::Endnote);
            } else {
                if (storyMayStart) // an endnote not read is referred to all the same
                    m_sink.endnoteReference(std::to_string(m_endnotes++));
                s.destination = Destination::Skip;
            }
        } else if (word.starts_with("header") || word.starts_with("footer")) {
            const bool header = word.starts_with("header");
            if (storyMayStart && isSkippedDestination(word)
                && (header ? m_readsHeaders : m_readsFooters))
                beginStory(Story::HeaderFooter, header ? TextPart::Headers : TextPart::Footers);
            else if (isSkippedDestination(word))
                s.destination = Destination::Skip;
        } else if (word == "annotation" && storyMayStart && m_readsComments) {
            beginStory(Story::Comment);
        } else if ((word == "atnauthor" || word == "atndate") && groupStart && m_readsComments) {
            s.destination
                = word == "atnauthor" ? Destination::CommentAuthor : Destination::CommentDate;
            (word == "atnauthor" ? m_commentAuthor : m_commentDate).clear();
        } else if ((word == "shp" || word == "do") && m_readsTextBoxes && groupStart
            && s.destination == Destination::Body) {
            s.destination = Destination::Shape;
        } else if (word == "shpinst" && s.destination == Destination::Shape) {
            // the shape's properties and its text
        } else if ((word == "shptxt" || word == "dptxbxtext") && groupStart
            && s.destination == Destination::Shape) {
            beginStory(Story::TextBox);
        } else if (word == "object") {
            if (groupStart && m_readsEmbedded && s.destination == Destination::Body && emitting()) {
                s.opensObject = true;
                m_objectClass.clear();
                m_objectData.clear();
            }
            s.destination = Destination::Object;
        } else if ((word == "objclass" || word == "objdata") && m_readsEmbedded
            && s.destination == Destination::Object) {
            s.destination = word == "objclass" ? Destination::ObjectClass : Destination::ObjectData;
        } else if (word == "result") {
            if (s.destination == Destination::Object)
                s.destination = Destination::Body;
        } else if (word == "nesttableprops") {
            // Holds \nestrow: the row end of a nested table, which is body text.
            s.nestedRow = true;
        } else if ((word == "listtext" || word == "pntext") && (m_listener || m_readsListLabels)
            && s.destination == Destination::Body) {
            s.destination = Destination::ListText;
        } else if (isSkippedDestination(word) || (groupStart && m_optionalDestination)) {
            s.destination = Destination::Skip;
        }
    }

    // A paragraph end that is not written as \par, told to the listener as one.
    void impliedParagraphEnd()
    {
        if (m_listener) {
            endText();
            m_listener->controlWord("par", std::nullopt, false, emitting());
        }
        paragraphMark();
        if (m_listener)
            m_listener->controlWordDone("par", emitting());
    }

    void controlWord(std::string_view word, std::optional<int> parameter, bool groupStart)
    {
        const bool optional = m_optionalDestination;
        m_optionalDestination = false;
        GroupState& s = state();
        if (s.destination == Destination::FontTable) {
            if (word == "f" && parameter) {
                m_fontInTable = *parameter;
                m_fontName.clear();
            } else if (word == "fcharset" && parameter && m_fontInTable >= 0)
                m_fonts[m_fontInTable].charset = *parameter;
            else if (word == "cpg" && parameter && m_fontInTable >= 0)
                m_fonts[m_fontInTable].codePage = *parameter;
            else if (isSkippedDestination(word) || (groupStart && optional))
                s.destination = Destination::Skip;
            return;
        }
        if (m_readsLinkTargets && groupStart && word == "field") {
            s.opensField = true;
            m_fieldLinks.emplace_back();
        } else if (m_readsLinkTargets && groupStart && word == "fldinst" && !m_fieldLinks.empty()
            && m_groups.size() >= 2 && m_groups[m_groups.size() - 2].opensField) {
            s.fieldCode = true;
        }
        if (groupStart && optional && !readsOptionalDestination(word)) {
            // An optional destination this reader does not know: nothing of it is body text.
            s.destination = Destination::Skip;
            return;
        }
        if (word == "bin") {
            const std::size_t size
                = parameter && *parameter > 0 ? static_cast<std::size_t>(*parameter) : 0;
            if (size > m_bytes.size() - m_at)
                throwDamaged("\\bin data runs past the end of the RTF");
            m_at += size;
            return;
        }
        if (s.destination == Destination::Picture) {
            m_picture.read(word, parameter);
            return;
        }
        if (groupStart && word == "pict" && m_measuresObjects && emitting()) {
            s.destination = Destination::Picture;
            m_picture = {};
            return;
        }
        if (groupStart) {
            destination(word, true);
            if (state().destination != Destination::Body || state().opens != Story::None)
                return;
        } else if (word == "fonttbl" || isSkippedDestination(word)) {
            destination(word, false);
            return;
        }
        characterOrMark(word, parameter);
    }

    void characterOrMark(std::string_view word, std::optional<int> parameter)
    {
        GroupState& s = state();
        const int value = parameter.value_or(1);
        if (word == "par") {
            paragraphMark();
        } else if (word == "sect") {
            if (emitting() && m_storiesOpen == 0)
                ++m_sections;
            structural(&TextSink::sectionEnd);
        } else if (word == "page") {
            flushBytes();
            text(marks::text(marks::kPageBreak));
        } else if (word == "column") {
            flushBytes();
            text(marks::text(marks::kColumnBreak));
        } else if (word == "line") {
            flushBytes();
            text(marks::text(marks::kLineBreak));
        } else if (word == "tab") {
            flushBytes();
            text(marks::text(marks::kTab));
        } else if (word == "cell") {
            cellEnd();
        } else if (word == "nestcell") {
            if (emitting()) {
                endText();
                m_sink.paragraphEnd();
                m_sink.cellEnd();
            }
        } else if (word == "row") {
            m_cellIndex = 0;
            m_mergedBreakPending = false;
            structural(&TextSink::rowEnd);
        } else if (word == "nestrow") {
            structural(&TextSink::rowEnd);
        } else if (word == "trowd" && !s.nestedRow) {
            m_mergedCells.clear();
            m_nextCellMerged = false;
        } else if (word == "clmrg" && !s.nestedRow) {
            m_nextCellMerged = true;
        } else if (word == "cellx" && !s.nestedRow) {
            m_mergedCells.push_back(m_nextCellMerged);
            m_nextCellMerged = false;
        } else if (word == "chftn") {
            flushBytes();
            text(marks::text(marks::kNoteReference));
        } else if (word == "chatn") {
            flushBytes();
            text(marks::text(marks::kComment));
        } else if (word == "u" && parameter) {
            flushBytes();
            unicode(*parameter);
            m_unicodeFallback = s.unicodeSkip;
        } else if (word == "uc") {
            s.unicodeSkip = std::max(0, value);
        } else if (word == "v") {
            s.hidden = value != 0;
        } else if (word == "deleted" || word == "revised") {
            flushBeforeRevision();
            (word == "deleted" ? s.deleted : s.inserted) = value != 0;
        } else if (word == "plain") {
            flushBeforeRevision();
            s.hidden = false;
            s.deleted = false;
            s.inserted = false;
            s.font = m_defaultFont;
        } else if (word == "f" && parameter) {
            s.font = *parameter;
        } else if (word == "deff" && parameter) {
            m_defaultFont = *parameter;
            s.font = *parameter;
        } else if (word == "ansicpg" && parameter) {
            m_ansiCodePage = *parameter;
        } else if (word == "mac") {
            m_ansiCodePage = 10000;
            m_macDocument = true;
        } else if (word == "pc") {
            m_ansiCodePage = 437;
        } else if (word == "pca") {
            m_ansiCodePage = 850;
        } else if (word == "emdash") {
            text("\u2014");
        } else if (word == "endash") {
            text("\u2013");
        } else if (word == "lquote") {
            text("\u2018");
        } else if (word == "rquote") {
            text("\u2019");
        } else if (word == "ldblquote") {
            text("\u201C");
        } else if (word == "rdblquote") {
            text("\u201D");
        } else if (word == "bullet") {
            text("\u2022");
        } else if (word == "emspace") {
            text("\u2003");
        } else if (word == "enspace") {
            text("\u2002");
        }
    }

    // A cell merged into the one before it (\clmrg) is part of that cell, as a merged cell is
    // one cell in Word's text: the earlier cell's end waits, and the merged cell's content (if
    // any) follows as a paragraph of its own.
    void cellEnd()
    {
        const std::size_t index = m_cellIndex++;
        if (!emitting())
            return;
        endText();
        if (index + 1 < m_mergedCells.size() && m_mergedCells[index + 1]) {
            m_mergedBreakPending = true;
            return;
        }
        m_mergedBreakPending = false;
        m_sink.paragraphEnd();
        m_sink.cellEnd();
    }

    void unicode(int parameter)
    {
        char32_t unit
            = static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter) & 0xFFFF;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            endLoneHighSurrogate();
            m_highSurrogate = unit;
            return;
        }
        std::string encoded;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // Paired only with the high surrogate right before it; alone, it stands for nothing.
            appendUtf8(encoded,
                m_highSurrogate ? 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00)
                                : kReplacementCharacter);
            m_highSurrogate = 0;
        } else {
            appendUtf8(encoded, unit);
        }
        text(encoded);
    }

    // A high surrogate that anything but a low one follows (other text, a mark, the end) is a
    // character of its own that stands for nothing, as Word shows it.
    void endLoneHighSurrogate()
    {
        if (!m_highSurrogate)
            return;
        m_highSurrogate = 0;
        std::string replacement;
        appendUtf8(replacement, kReplacementCharacter);
        flushBytes();
        text(replacement);
    }

    static constexpr char32_t kReplacementCharacter = 0xFFFD;

    std::string_view m_bytes;
    TextSink& m_sink;
    RtfFormattingListener* m_listener;
    std::string m_label; // the text of a list label being read
    std::size_t m_at = 0;
    std::deque<GroupState> m_groups; // a deque: deep nesting grows it without copying it whole
    bool m_groupStart = false;
    bool m_optionalDestination = false;
    int m_unicodeFallback = 0;
    char32_t m_highSurrogate = 0;

    std::map<int, Font> m_fonts;
    int m_fontInTable = -1;
    std::string m_fontName; // of the font being defined, as far as its name is read
    int m_defaultFont = -1;
    int m_ansiCodePage = 1252;
    bool m_macDocument = false; // \mac: a font of the ANSI set is in the Mac's code page too

    std::string m_text;
    std::string m_bytesPending;
    int m_pendingCodePage = 1252;
    std::unique_ptr<CodePageDecoder> m_decoder;

    const bool m_readsHeaders;
    const bool m_readsFooters;
    const bool m_readsTextBoxes;
    const bool m_readsEndnotes;
    const bool m_readsComments;
    const bool m_readsLinkTargets;
    std::string m_objectClass; // of the object being read, when embedded objects are read
    std::string m_objectData;
    BudgetedBytes m_objectDataMemory;
    std::string m_commentAuthor; // of the comment that follows, from {\*\atnauthor}
    std::string m_commentDate; // of the comment being read, from {\*\atndate}
    const ChangeView m_changeView;
    bool m_toldInserted = false; // the revisions the sink was last told the text stands in
    bool m_toldDeleted = false;
    const bool m_readsListLabels;
    const bool m_readsEmbedded;
    // The fields open, innermost last: the code of each, while it is read, and where it links.
    struct FieldLink {
        std::string code;
        std::string target;
    };
    std::vector<FieldLink> m_fieldLinks;
    const bool m_measuresObjects;
    PictureSize m_picture; // of the picture being read
    int m_footnotes = 0;
    int m_endnotes = 0;
    int m_comments = 0;
    bool m_inNote = false; // a footnote, endnote, comment, header or footer is open
    int m_storiesOpen = 0;
    std::size_t m_sections = 0; // section ends met in the main text

    std::vector<bool> m_mergedCells; // per cell of the current row: merged into the one before
    bool m_nextCellMerged = false;
    std::size_t m_cellIndex = 0;
    bool m_mergedBreakPending = false;
};

} // namespace

void readRtf(std::string_view bytes, TextSink& sink, RtfFormattingListener* listener)
{
    RtfReader reader(bytes, sink, listener);
    reader.read();
}

} // namespace lindenmoor
