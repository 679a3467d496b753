#include "word/docx/style_sheet_reuse.h"

#include "word/docx/opc_package.h"
#include "word/shared/zip_archive.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace lindenmoor {

namespace {

constexpr std::size_t kKeptSheets = 4;
// Parts packed larger than this are read each time rather than kept as a key.
constexpr std::size_t kMaxPackedPart = 64 * 1024;

struct KeptSheet {
    std::string parts; // what the sheet was read from
    std::shared_ptr<const DocxStyleSheet> sheet;
};

// The parts a style sheet of the detail is read from, told apart by content; empty when one
// of them is too large to keep as a key.
std::string sheetParts(const ZipArchive& package, const std::vector<Relationship>& related,
    DocxStyleSheet::Detail detail)
{
    static constexpr std::string_view kTextParts[] = {"styles"};
    static constexpr std::string_view kLayoutParts[] = {"styles", "theme", "settings", "numbering"};
    const auto types = detail == DocxStyleSheet::Detail::Layout
        ? std::span<const std::string_view>(kLayoutParts)
        : std::span<const std::string_view>(kTextParts);
    std::string parts;
    for (const std::string_view type : types) {
        const Relationship* relationship = findRelationship(related, type);
        const auto index = relationship ? package.find(relationship->target) : std::nullopt;
        if (!index) {
            parts += "none;";
            continue;
        }
        const std::string print = package.fingerprint(*index, kMaxPackedPart);
        if (print.empty())
            return {};
        parts += std::to_string(print.size()) + ';';
        parts += print;
    }
    return parts;
}

} // namespace

std::shared_ptr<const DocxStyleSheet> reusedStyleSheet(const ZipArchive& package,
    const std::vector<Relationship>& related, DocxStyleSheet::Detail detail)
{
    const auto read = [&] {
        return std::make_shared<const DocxStyleSheet>(
            DocxStyleSheet::read(package, related, detail));
    };
    std::string parts = sheetParts(package, related, detail);
    if (parts.empty())
        return read();
    // Per detail, the one used last first.
    thread_local std::array<std::vector<KeptSheet>, 2> keptByDetail;
    std::vector<KeptSheet>& kept = keptByDetail[detail == DocxStyleSheet::Detail::Layout ? 1 : 0];
    const auto found = std::find_if(
        kept.begin(), kept.end(), [&](const KeptSheet& sheet) { return sheet.parts == parts; });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return kept.front().sheet;
    }
    std::shared_ptr<const DocxStyleSheet> sheet = read();
    if (kept.size() == kKeptSheets)
        kept.pop_back();
    kept.insert(kept.begin(), {std::move(parts), sheet});
    return sheet;
}

} // namespace lindenmoor
