// Plain text in the encoding it was written in: byte-order marks, UTF-16 without one, UTF-8,
// what the detector is sure of, the locale's code page, and an encoding the user names.

#include "word/text/text_encoding.h"

#include "word/document_lines.h"
#include "word/document_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace lindenmoor {
namespace {

// Sets the locale's variables for as long as it lives, and puts back what they were.
class LocaleVariables {
public:
    // Each of the three variables is saved and then unset, so neither LC_ALL nor LC_CTYPE can
    // override LANG. A null lang leaves all three unset. m_saved is filled in kNames order, and
    // the destructor relies on that order.
    explicit LocaleVariables(const char* lang)
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        if (lang)
            setenv("LANG", lang, 1);
    }
    // Walks kNames by index against m_saved. A variable that was unset before the constructor ran
    // is unset again rather than set to an empty value.
    ~LocaleVariables()
    {
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (m_saved[i])
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

// A sentence in each legacy code page, and what it says.
struct Sentence {
    const char* bytes;
    const char* text;
};
constexpr Sentence kWindows1251
    = {"\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0. \xDD\xF2\xEE \xEF\xF0\xEE\xF1\xF2\xEE\xE9 "
       "\xF2\xE5\xEA\xF1\xF2\xEE\xE2\xFB\xE9 \xF4\xE0\xE9\xEB, "
       "\xE7\xE0\xEF\xE8\xF1\xE0\xED\xED\xFB\xE9 "
       "\xE2 \xF1\xF2\xE0\xF0\xEE\xE9 \xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE5 Windows.",
        "Привет мир. Это простой текстовый файл, записанный в старой кодировке Windows."};
constexpr Sentence kShiftJis
    = {"\x93\xFA\x96{\x8C\xEA\x82\xCC\x83"
       "e\x83L\x83X\x83g\x83t\x83@\x83"
       "C\x83\x8B\x82\xC5\x82\xB7\x81"
       "B\x82\xB1\x82\xEA\x82\xCD\x8C\xC3\x82\xA2\x95\xB6\x8E\x9A\x83R\x81["
       "\x83h\x82\xC5\x8F\x91\x82\xA9\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82"
       "\xB7\x81"
       "B",
        "日本語のテキストファイルです。これは古い文字コードで書かれています。"};
constexpr Sentence kGb18030 = {
    "\xD5\xE2\xCA\xC7\xD2\xBB\xB8\xF6\xD3\xC3\xBE\xC9\xB1\xE0\xC2\xEB\xD0\xB4\xB5\xC4\xD6\xD0\xCE"
    "\xC4\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE\xA1\xA3\xB5\xDA\xB6\xFE\xD0\xD0\xBB\xB9\xD3\xD0\xB8\xFC"
    "\xB6\xE0\xB5\xC4\xCE\xC4\xD7\xD6\xA1\xA3",
    "这是一个用旧编码写的中文文本文件。第二行还有更多的文字。"};
constexpr Sentence kIso8859_7 = {
    "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1 \xEA\xFC\xF3\xEC\xE5. \xC1\xF5\xF4\xFC \xE5\xDF\xED\xE1\xE9 "
    "\xDD\xED\xE1 \xE1\xF0\xEB\xFC \xE1\xF1\xF7\xE5\xDF\xEF \xEA\xE5\xE9\xEC\xDD\xED\xEF\xF5 "
    "\xF3\xE5 \xF0\xE1\xEB\xE9\xDC \xEA\xF9\xE4\xE9\xEA\xEF\xF0\xEF\xDF\xE7\xF3\xE7.",
    "Καλημέρα κόσμε. Αυτό είναι ένα απλό αρχείο κειμένου σε παλιά κωδικοποίηση."};

TEST(TextEncoding, LegacyCodePagesAreToldFromTheBytes)
{
    const LocaleVariables western("en_US.UTF-8");
    for (const Sentence& sentence : {kWindows1251, kShiftJis, kGb18030, kIso8859_7}) {
        // Two copies joined by CRLF. The expected text shows that a CRLF becomes one carriage
        // return and a carriage return is added after the last line, so "X\r\nX" reads as
        // "X\rX\r".
        const std::string file = std::string(sentence.bytes) + "\r\n" + sentence.bytes;
        EXPECT_EQ(
            documentTextFromBytes(file), std::string(sentence.text) + "\r" + sentence.text + "\r");
    }
    // Western text is what the detector is least sure of: the locale's code page reads it.
    EXPECT_EQ(detectedTextEncoding("na\xEFve caf\xE9"), "");
    EXPECT_EQ(documentTextFromBytes("na\xEFve caf\xE9 \x80"), "naïve café €\r");
    // documentLinesFromBytes gives the same decoding but ends each line with a newline instead of
    // a carriage return.
    EXPECT_EQ(documentLinesFromBytes(kWindows1251.bytes), std::string(kWindows1251.text) + "\n");
}

TEST(TextEncoding, Utf16WithoutAByteOrderMarkIsRead)
{
    std::string little;
    std::string big;
    // Builds both byte orders by hand with no byte-order mark: little puts each unit's low byte
    // first, big puts its high byte first.
    for (const char16_t unit : std::u16string(u"Καλή μέρα\r\nline two")) {
        little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    EXPECT_EQ(documentTextFromBytes(little), "Καλή μέρα\rline two\r");
    EXPECT_EQ(documentTextFromBytes(big), "Καλή μέρα\rline two\r");
}

TEST(TextEncoding, TheLocalesCodePageReadsWhatTheDetectorCannotTell)
{
    // The LocaleVariables object lives only inside the lambda, so each call's locale is put back
    // before the next call starts.
    const auto codePageIn = [](const char* lang) {
        const LocaleVariables locale(lang);
        return localeCodePage();
    };
    // With no locale variables at all, and with the C locale, the fallback is the same western
    // code page.
    EXPECT_EQ(codePageIn(nullptr), "windows-1252");
    EXPECT_EQ(codePageIn("C.UTF-8"), "windows-1252");
    EXPECT_EQ(codePageIn("ru_RU.UTF-8"), "windows-1251");
    EXPECT_EQ(codePageIn("ja_JP.UTF-8"), "windows-31j");
    EXPECT_EQ(codePageIn("zh_TW.UTF-8"), "windows-950");
    EXPECT_EQ(codePageIn("zh_CN"), "GB18030");
    // The charset is taken from the locale name and the "@euro" modifier is dropped.
    EXPECT_EQ(codePageIn("de_DE.ISO-8859-15@euro"), "ISO-8859-15");
    EXPECT_EQ(codePageIn("pl_PL.UTF-8"), "windows-1250");

    const LocaleVariables russian("ru_RU.UTF-8");
    // Two bytes give the detector too little to go on, so the Russian locale's code page decodes
    // them.
    EXPECT_EQ(documentTextFromBytes("\xE4\xE0"), "да\r"); // too short to tell
}

TEST(TextEncoding, AnEncodingNamedIsTakenUnlessAByteOrderMarkSaysOtherwise)
{
    const LocaleVariables western("en_US.UTF-8");
    // A named encoding is used in place of the detector and of the western locale.
    EXPECT_EQ(documentTextFromBytes("\xE4\xE0", {}, "windows-1251"), "да\r");
    EXPECT_EQ(documentTextFromBytes("\xC4\xC1", {}, "KOI8-R"), "да\r");
    // The encoding is taken even when the bytes are valid UTF-8, so a UTF-8 "é" reads as two
    // windows-1251 characters.
    EXPECT_EQ(documentTextFromBytes("caf\xC3\xA9", {}, "windows-1251"), "cafГ©\r");
    // A UTF-8 byte-order mark outranks the named encoding.
    EXPECT_EQ(documentTextFromBytes("\xEF\xBB\xBF"
                                    "caf\xC3\xA9",
                  {}, "windows-1251"),
        "café\r");
    // A byte the named encoding cannot decode becomes U+FFFD, and the characters before it are
    // kept.
    EXPECT_EQ(documentTextFromBytes("\x82\xA0\xFF", {}, "Shift_JIS"), "あ\uFFFD\r");
    EXPECT_EQ(documentLinesFromBytes("\xE4\xE0", kEveryLine, "windows-1251"), "да\n");
    // Only plain text: a document states its own encodings.
    EXPECT_EQ(documentTextFromBytes("{\\rtf1\\ansi caf\\'e9}", {}, "windows-1251"), "café\r");

    EXPECT_TRUE(isKnownTextEncoding("windows-1251"));
    EXPECT_TRUE(isKnownTextEncoding("shift_jis"));
    EXPECT_FALSE(isKnownTextEncoding("no-such-encoding"));
    // The empty name is not a known encoding, so callers cannot use it to mean "none".
    EXPECT_FALSE(isKnownTextEncoding(""));
}

} // namespace
} // namespace lindenmoor
