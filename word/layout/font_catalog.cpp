#include "word/layout/font_catalog.h"

#include "common/error.h"
#include "common/text.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>

namespace lindenmoor {

namespace {

struct Substitute {
    std::string_view family;
    std::string_view installed;
};

// Free fonts drawn to the same advance widths as the fonts Word documents use most.
constexpr std::array kSubstitutes{
    Substitute{"calibri", "Carlito"},
    Substitute{"cambria", "Caladea"},
    Substitute{"arial", "Liberation Sans"},
    Substitute{"helvetica", "Liberation Sans"},
    Substitute{"times new roman", "Liberation Serif"},
    Substitute{"times", "Liberation Serif"},
    Substitute{"courier new", "Liberation Mono"},
    Substitute{"courier", "Liberation Mono"},
    Substitute{"arial narrow", "Liberation Sans Narrow"},
};

constexpr std::string_view kLastResort = "DejaVu Sans";

// The suffixes Windows names a font's character-set variants with, "Times New Roman CYR",
// "Arial CE": Word takes them for the font itself.
constexpr std::string_view kCharacterSetSuffixes[] = {" ce", " cyr", " greek", " tur", " baltic"};

std::string_view withoutCharacterSetSuffix(std::string_view family)
{
    const std::string lowered = lowerCase(family);
    for (const std::string_view suffix : kCharacterSetSuffixes)
        if (lowered.size() > suffix.size() && lowered.ends_with(suffix))
            return trimmedAsciiSpace(family.substr(0, family.size() - suffix.size()));
    return family;
}

// The families of a font list ("Liberation Sans;Arial"), each trimmed and without its
// character-set suffix; one family when it is no list. Empty names are passed over.
std::vector<std::string_view> familiesOf(std::string_view named)
{
    std::vector<std::string_view> families;
    while (!named.empty()) {
        const std::size_t end = std::min(named.find_first_of(";,"), named.size());
        const std::string_view family
            = withoutCharacterSetSuffix(trimmedAsciiSpace(named.substr(0, end)));
        if (!family.empty())
            families.push_back(family);
        named.remove_prefix(std::min(end + 1, named.size()));
    }
    return families;
}

struct FcPatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, FcPatternDeleter>;

// fontconfig answers a failed allocation with a null or false; so do the calls made on it.
void requireMemory(bool given)
{
    if (!given)
        throw std::bad_alloc();
}

Pattern requestPattern(std::string_view family, bool bold, bool italic)
{
    Pattern pattern(FcPatternCreate());
    requireMemory(pattern != nullptr);
    const std::string name(family);
    requireMemory(FcPatternAddString(
        pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str())));
    requireMemory(
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR));
    requireMemory(
        FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN));
    requireMemory(FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue));
    return pattern;
}

// fontconfig reads through a null pointer when some of its allocations fail (seen under
// ulimit -v), so each match is made with room set aside for it, let go just before. The room
// is address space more than memory: it is never written.
class FontconfigRoom {
public:
    // Throws std::bad_alloc when the room cannot be set aside before the call.
    template <class Call> auto use(Call&& call)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_reserve)
            m_reserve.reset(new (std::nothrow) char[kBytes]);
        if (!m_reserve)
            throw std::bad_alloc();
        m_reserve.reset();
        const Refill refill{m_reserve};
        return call();
    }

private:
    static constexpr std::size_t kBytes = std::size_t{4} << 20;
    struct Refill {
        std::unique_ptr<char[]>& reserve;
        ~Refill() { reserve.reset(new (std::nothrow) char[kBytes]); }
    };
    std::mutex m_mutex;
    std::unique_ptr<char[]> m_reserve;
};

FontconfigRoom& fontconfigRoom()
{
    static FontconfigRoom room;
    return room;
}

// The file and face index fontconfig picks for the pattern; empty when it finds nothing.
std::pair<std::string, int> matchFileWithin(FcPattern* pattern)
{
    requireMemory(FcConfigSubstitute(nullptr, pattern, FcMatchPattern));
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern, &result));
    if (!match)
        return {};
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return {reinterpret_cast<const char*>(file), index};
}

std::pair<std::string, int> matchFile(FcPattern* pattern)
{
    return fontconfigRoom().use([&] { return matchFileWithin(pattern); });
}

// Whether a font of this family is installed: fontconfig's match for it is of that family,
// not the nearest it found instead.
bool isInstalled(std::string_view family)
{
    Pattern pattern = requestPattern(family, false, false);
    return fontconfigRoom().use([&] {
        requireMemory(FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern));
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
        FcChar8* matched = nullptr;
        return match && FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) == FcResultMatch
            && matched && equalsIgnoringAsciiCase(reinterpret_cast<const char*>(matched), family);
    });
}

} // namespace

FontFace::FontFace(hb_font_t* font, unsigned unitsPerEm, std::string file)
    : m_font(font)
    , m_unitsPerEm(unitsPerEm)
    , m_file(std::move(file))
{
}

FontFace::~FontFace()
{
    hb_font_destroy(m_font);
}

bool FontFace::hasGlyph(char32_t character) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(m_font, character, &glyph);
}

FontCatalog& FontCatalog::shared()
{
    static FontCatalog catalog;
    return catalog;
}

FontCatalog::FontCatalog()
{
    if (!FcInit())
        throw Error("The font library could not be started");
}

std::string FontCatalog::resolvedFamily(std::string_view named)
{
    const std::vector<std::string_view> families = familiesOf(named);
    if (families.empty())
        return std::string(named);
    if (families.size() > 1)
        for (const std::string_view family : families)
            if (metricSubstitute(family) != family || isInstalled(family))
                return std::string(family);
    return std::string(families.front());
}

std::string_view FontCatalog::metricSubstitute(std::string_view family)
{
    const std::string lowered = lowerCase(family);
    for (const Substitute& substitute : kSubstitutes)
        if (lowered == substitute.family)
            return substitute.installed;
    return family;
}

const FontFace* FontCatalog::load(const std::string& file, int index)
{
    const std::string key = file + '#' + std::to_string(index);
    if (const auto found = m_byFile.find(key); found != m_byFile.end())
        return found->second.get();
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob)
        return nullptr;
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    const unsigned unitsPerEm = hb_face_get_upem(face);
    if (hb_face_get_glyph_count(face) == 0 || unitsPerEm == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_make_immutable(font);
    auto made = std::make_unique<FontFace>(font, unitsPerEm, file);
    const FontFace* kept = made.get();
    m_byFile.emplace(key, std::move(made));
    return kept;
}

const FontFace* FontCatalog::face(std::string_view family, bool bold, bool italic)
{
    std::string key(family);
    key += bold ? "|b" : "|";
    key += italic ? "i" : "";
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_faces.find(key))
        return *found;
    const FontFace* chosen = nullptr;
    const std::string resolved = resolvedFamily(family);
    for (const std::string_view name : {metricSubstitute(resolved), kLastResort}) {
        const Pattern pattern = requestPattern(name, bold, italic);
        const auto [file, index] = matchFile(pattern.get());
        if (!file.empty() && (chosen = load(file, index)))
            break;
    }
    if (!chosen)
        throw Error("No font is installed to lay documents out with");
    m_faces.insert(key, chosen);
    return chosen;
}

const FontFace* FontCatalog::fallback(
    std::string_view family, char32_t character, bool bold, bool italic)
{
    std::string key(family);
    key += "|U+" + std::to_string(static_cast<unsigned>(character)) + (bold ? "b" : "")
        + (italic ? "i" : "");
    const std::lock_guard lock(m_mutex);
    if (const auto found = m_fallbacks.find(key))
        return *found;
    // Ask for the family with the character: fontconfig then picks what a desktop would show,
    // a font of the same kind (serif or sans) that has it.
    Pattern pattern = requestPattern(metricSubstitute(resolvedFamily(family)), bold, italic);
    FcCharSet* characters = FcCharSetCreate();
    requireMemory(characters != nullptr);
    const bool added = FcCharSetAddChar(characters, character)
        && FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters);
    FcCharSetDestroy(characters);
    requireMemory(added);
    const auto [file, index] = matchFile(pattern.get());
    const FontFace* chosen = file.empty() ? nullptr : load(file, index);
    if (chosen && !chosen->hasGlyph(character))
        chosen = nullptr;
    m_fallbacks.insert(key, chosen);
    return chosen;
}

} // namespace lindenmoor
