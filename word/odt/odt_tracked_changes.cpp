/*
 * Collects, from the elements inside text:tracked-changes, the revision of each changed region
 * keyed by its id and, for deletions, the removed text as one string per paragraph. Elements
 * arrive with their depths. Depth 1 picks the region (m_region), depth 2 gives its kind, and
 * deeper elements carry the deleted text, while m_skipFrom passes over change metadata and notes.
 * characters() and the white-space flags fold white space as the body does, and append() writes
 * into the current paragraph. take() keeps one running byte count and throws past the document
 * text limit. revisionOf and deletedParagraphs answer lookups afterwards.
 */
#include "word/odt/odt_tracked_changes.h"

#include "common/error.h"
#include "word/odt/odt_namespaces.h"
#include "word/shared/reader_limits.h"
#include "word/shared/text_marks.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace lindenmoor {

namespace {

using namespace odf;

constexpr std::size_t kRegionBytes = 128; // what one region is taken to cost beyond its text

// The XML white-space characters: space, tab, line feed and carriage return.
bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

void OdtTrackedChanges::startElement(
    const XmlName& name, const XmlAttributes& attributes, std::size_t depth)
{
    if (m_skipFrom)
        return;
    if (depth == 1) {
        // Each depth-1 element clears the previous region, so content of anything but a recognized
        // changed-region lands nowhere.
        m_region = nullptr;
        if (name.ns != kTextNs || name.local != "changed-region")
            return;
        // text:id is preferred and xml:id accepted instead; a region with neither, or with an
        // empty id, is not recorded.
        auto id = attributes.find(kTextNs, "id");
        if (!id)
            id = attributes.find("http://www.w3.org/XML/1998/namespace", "id");
        if (!id || id->empty())
            return;
        // Charged before the map grows, so a file over the limit throws before the region is
        // stored.
        take(kRegionBytes + id->size());
        m_regionMemory.resize(m_regionMemory.bytes() + kRegionBytes + id->size());
        // operator[] makes a region on first sight; a repeated id reuses it, so its depth-2 kind
        // is overwritten and further deleted paragraphs are appended. The pointer stays valid as
        // the map grows, because rehashing an unordered_map does not move its elements.
        m_region = &m_regions[std::string(*id)];
        return;
    }
    if (!m_region)
        return;
    if (depth == 2) {
        if (name.ns == kTextNs && name.local == "insertion")
            m_region->revision = Revision::Insertion;
        else if (name.ns == kTextNs && name.local == "deletion")
            m_region->revision = Revision::Deletion;
        return;
    }
    // Below depth 2 only a deletion's content is read; an insertion's region keeps just its kind.
    if (m_region->revision != Revision::Deletion)
        return;
    // Who made the change and when, and notes, hold none of the text taken out.
    if (name.ns == kOfficeNs || (name.ns == kTextNs && name.local == "note")) {
        // Skipping lasts until the element at this same depth ends, in endElement.
        m_skipFrom = depth;
        return;
    }
    // Elements of other namespaces are ignored themselves, but their children are still read.
    if (name.ns != kTextNs)
        return;
    const std::string_view local = name.local;
    // Each p or h starts a new string, with the white-space state reset so that leading white
    // space is dropped.
    if (local == "p" || local == "h") {
        m_region->paragraphs.emplace_back();
        m_inParagraph = true;
        m_paragraphStarted = false;
        m_pendingSpace = false;
        m_lastWasSpace = false;
    } else if (local == "s") {
        // c gives the count, default 1; a value from_chars cannot read leaves 1, and the clamp
        // makes c="0" still write one space.
        int count = 1;
        if (const auto c = attributes.find(kTextNs, "c"))
            std::from_chars(c->data(), c->data() + c->size(), count);
        append(std::string(static_cast<std::size_t>(std::clamp(count, 1, 100000)), ' '));
        m_lastWasSpace = false; // the spaces it stands for are not white space of the text
    } else if (local == "tab") {
        append(marks::text(marks::kTab));
    } else if (local == "line-break") {
        append(marks::text(marks::kLineBreak));
    }
}

void OdtTrackedChanges::endElement(const XmlName& name, std::size_t depth)
{
    if (m_skipFrom) {
        // Only the end of the element that started the skip, at the same depth, ends it.
        if (depth == m_skipFrom)
            m_skipFrom = 0;
        return;
    }
    if (depth == 1) {
        m_region = nullptr;
        return;
    }
    if (m_region && name.ns == kTextNs && (name.local == "p" || name.local == "h")) {
        // A white-space run at the paragraph's end still yields its one space: appending empty
        // text writes only the pending space.
        if (m_pendingSpace)
            append({});
        m_inParagraph = false;
    }
}

// Runs of white space are one space, none at a paragraph's start, as in the body.
void OdtTrackedChanges::characters(std::string_view text)
{
    // For "  a b" at a paragraph's start, the leading spaces are dropped because nothing is
    // written yet, "a" is appended, the inner run sets one pending space, and "b" follows it,
    // giving "a b". The flags persist between calls, so a run split across two calls still folds
    // into one space.
    if (m_skipFrom || !m_inParagraph || !m_region || m_region->revision != Revision::Deletion)
        return;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isWhiteSpace(text[at])) {
            if (m_paragraphStarted && !m_lastWasSpace)
                m_pendingSpace = true;
            ++at;
            continue;
        }
        const auto end = std::find_if(text.begin() + at, text.end(), isWhiteSpace);
        const auto length = static_cast<std::size_t>(end - text.begin()) - at;
        append(text.substr(at, length));
        at += length;
    }
}

// Text of the paragraph being taken out, after the space that waits before it.
void OdtTrackedChanges::append(std::string_view text)
{
    // Text outside a p or h of a deletion has no paragraph to go into and is dropped.
    if (!m_inParagraph || !m_region || m_region->paragraphs.empty())
        return;
    std::string& paragraph = m_region->paragraphs.back();
    // The pending space is consumed here even when the text is empty, and it is charged with the
    // text.
    const bool space = std::exchange(m_pendingSpace, false);
    take(text.size() + (space ? 1 : 0));
    growWithin(paragraph, text.size() + 1, m_memory);
    if (space)
        paragraph.push_back(' ');
    paragraph.append(text);
    if (!text.empty()) {
        m_paragraphStarted = true;
        m_lastWasSpace = text.back() == ' ';
    }
}

void OdtTrackedChanges::take(std::size_t bytes)
{
    // m_bytes never decreases; the first take that passes kMaxDocumentTextBytes throws, with the
    // limit given in whole MiB.
    m_bytes += bytes;
    if (m_bytes > limits::kMaxDocumentTextBytes)
        throw Error("The document's tracked changes are larger than the limit of "
            + std::to_string(limits::kMaxDocumentTextBytes >> 20) + " MiB");
}

std::optional<Revision> OdtTrackedChanges::revisionOf(std::string_view id) const
{
    const auto region = m_regions.find(std::string(id));
    // nullopt both for an unknown id and for a region whose depth-2 child was neither an insertion
    // nor a deletion.
    return region == m_regions.end() ? std::nullopt : region->second.revision;
}

const std::vector<std::string>* OdtTrackedChanges::deletedParagraphs(std::string_view id) const
{
    // The pointer refers into m_regions; it is null for unknown ids, insertions and regions of no
    // kind.
    const auto region = m_regions.find(std::string(id));
    return region == m_regions.end() || region->second.revision != Revision::Deletion
        ? nullptr
        : &region->second.paragraphs;
}

} // namespace lindenmoor
