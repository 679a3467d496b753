/*
 * Builds the preferences dialog from a SearchPreferences value and reads the choices back through
 * chosen(), which assembles a new value from the widgets' states only. The part check boxes are
 * created in a loop over kAllTextParts, and chosen() reads them back by the same indices. List
 * labels and link targets get their own boxes, each followed by a wrapping note. Both combo boxes
 * keep names as item data, and chosen() reads those names back rather than the captions.
 */
#include "ui/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace lindenmoor {

namespace {

// Captions carry & mnemonics. A value outside the listed cases gives an empty caption.
const char* captionOf(TextPart part)
{
    switch (part) {
    case TextPart::Headers:
        return "&Headers";
    case TextPart::Footers:
        return "&Footers";
    case TextPart::TextBoxes:
        return "&Text boxes and shapes";
    case TextPart::Endnotes:
        return "&Endnotes";
    case TextPart::Comments:
        return "&Comments";
    case TextPart::Embedded:
        return "Em&bedded documents and objects";
    case TextPart::LinkTargets:
        return "&Link targets after their text";
    case TextPart::ListLabels:
        return "List &numbers and bullets";
    }
    return "";
}

// The encodings plain text is found in, by what they are for.
struct NamedEncoding {
    const char* caption;
    const char* name;
};
// The caption is what the list shows; the name is stored as item data and comes back from chosen()
// as the text encoding.
constexpr NamedEncoding kEncodings[] = {{"Unicode (UTF-8)", "UTF-8"},
    {"Unicode (UTF-16 little-endian)", "UTF-16LE"}, {"Unicode (UTF-16 big-endian)", "UTF-16BE"},
    {"Western European (Windows-1252)", "windows-1252"},
    {"Western European (ISO-8859-15)", "ISO-8859-15"},
    {"Central European (Windows-1250)", "windows-1250"},
    {"Cyrillic (Windows-1251)", "windows-1251"}, {"Cyrillic (KOI8-R)", "KOI8-R"},
    {"Cyrillic (KOI8-U)", "KOI8-U"}, {"Greek (Windows-1253)", "windows-1253"},
    {"Greek (ISO-8859-7)", "ISO-8859-7"}, {"Turkish (Windows-1254)", "windows-1254"},
    {"Hebrew (Windows-1255)", "windows-1255"}, {"Arabic (Windows-1256)", "windows-1256"},
    {"Baltic (Windows-1257)", "windows-1257"}, {"Vietnamese (Windows-1258)", "windows-1258"},
    {"Thai (Windows-874)", "windows-874"}, {"Japanese (Shift_JIS)", "Shift_JIS"},
    {"Japanese (EUC-JP)", "EUC-JP"}, {"Chinese Simplified (GB18030)", "GB18030"},
    {"Chinese Traditional (Big5)", "Big5"}, {"Korean (EUC-KR)", "EUC-KR"},
    {"Western European (Mac)", "macintosh"}, {"DOS (437)", "IBM437"},
    {"DOS Western European (850)", "IBM850"}};

// Each note wraps and is parented to its group box, which takes ownership of it.
QLabel* note(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

PreferencesDialog::PreferencesDialog(const SearchPreferences& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Preferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    auto* layout = new QVBoxLayout(this);
    // Wide enough that the notes wrap to a line or two.
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);

    auto* parts = new QGroupBox(QStringLiteral("Also read"), this);
    auto* partsLayout = new QVBoxLayout(parts);
    // PartBoxes[i] belongs to kAllTextParts[i]; chosen() relies on the same pairing.
    for (std::size_t i = 0; i < std::size(kAllTextParts); ++i) {
        PartBoxes[i] = new QCheckBox(QString::fromUtf8(captionOf(kAllTextParts[i])), parts);
        PartBoxes[i]->setChecked(current.parts.has(kAllTextParts[i]));
        partsLayout->addWidget(PartBoxes[i]);
    }
    partsLayout->addWidget(note("Text boxes and embedded documents come before the paragraph "
                                "that holds them; the other parts follow the main text and its "
                                "footnotes. Lines by number count the main text only.",
        parts));
    ListLabels = new QCheckBox(QString::fromUtf8(captionOf(TextPart::ListLabels)), parts);
    ListLabels->setChecked(current.parts.has(TextPart::ListLabels));
    partsLayout->addWidget(ListLabels);
    partsLayout->addWidget(note("A numbered paragraph's label as Word shows it, and a tab, before "
                                "its text: \"3.2.\tPayment\".",
        parts));
    LinkTargets = new QCheckBox(QString::fromUtf8(captionOf(TextPart::LinkTargets)), parts);
    LinkTargets->setChecked(current.parts.has(TextPart::LinkTargets));
    partsLayout->addWidget(LinkTargets);
    partsLayout->addWidget(note(
        "Where each hyperlink leads, after its text: \"our site <https://example.org>\".", parts));
    auto* changesLayout = new QFormLayout();
    TrackedChanges = new QComboBox(parts);
    TrackedChanges->addItem(QStringLiteral("Final: every change accepted"),
        QString::fromUtf8(changeViewName(ChangeView::Final)));
    TrackedChanges->addItem(QStringLiteral("Original: every change rejected"),
        QString::fromUtf8(changeViewName(ChangeView::Original)));
    TrackedChanges->addItem(QStringLiteral("Marked: [+inserted+] and [-deleted-]"),
        QString::fromUtf8(changeViewName(ChangeView::Marked)));
    // The item is chosen by the enum's integer value, so the items must stay in the enum's order:
    // Final, Original, Marked.
    TrackedChanges->setCurrentIndex(static_cast<int>(current.parts.changeView()));
    changesLayout->addRow(QStringLiteral("Trac&ked changes:"), TrackedChanges);
    partsLayout->addLayout(changesLayout);
    layout->addWidget(parts);

    auto* matching = new QGroupBox(QStringLiteral("Search texts"), this);
    auto* matchingLayout = new QVBoxLayout(matching);
    RegularExpressions = new QCheckBox(QStringLiteral("&Regular expressions"), matching);
    RegularExpressions->setChecked(current.matching.regularExpressions);
    matchingLayout->addWidget(RegularExpressions);
    matchingLayout->addWidget(note("For lines containing or not containing a text, and for text "
                                   "sets: \\d+ is a number, ^ and $ the start and end of a line, "
                                   "a|b either.",
        matching));
    CaseSensitive = new QCheckBox(QStringLiteral("Match c&ase"), matching);
    CaseSensitive->setChecked(current.matching.caseSensitive);
    matchingLayout->addWidget(CaseSensitive);
    WholeWords = new QCheckBox(QStringLiteral("&Whole words only"), matching);
    WholeWords->setChecked(current.matching.wholeWords);
    matchingLayout->addWidget(WholeWords);
    matchingLayout->addWidget(note("Both also for Extract Between. Without them, \"Rain\" finds "
                                   "\"rain\" and \"Training\" alike.",
        matching));
    layout->addWidget(matching);

    auto* plainText = new QGroupBox(QStringLiteral("Plain text"), this);
    auto* plainTextLayout = new QFormLayout(plainText);
    TextEncoding = new QComboBox(plainText);
    // Automatic stores an empty name: an empty textEncoding selects it, and chosen() returns an
    // empty name for it.
    TextEncoding->addItem(QStringLiteral("Automatic"), QString());
    for (const NamedEncoding& encoding : kEncodings)
        TextEncoding->addItem(
            QString::fromUtf8(encoding.caption), QString::fromUtf8(encoding.name));
    const QString currentEncoding = QString::fromStdString(current.textEncoding);
    // findData compares the stored name exactly and with case, so a saved "utf-8" does not match
    // "UTF-8". It is then appended as its own item, with the name as its caption, and returned
    // unchanged.
    int at = TextEncoding->findData(currentEncoding);
    if (at < 0) { // a name given elsewhere, kept as it is
        TextEncoding->addItem(currentEncoding, currentEncoding);
        at = TextEncoding->count() - 1;
    }
    TextEncoding->setCurrentIndex(at);
    plainTextLayout->addRow(QStringLiteral("Text &encoding:"), TextEncoding);
    plainTextLayout->addRow(note("Automatic tells the encoding from the text: Unicode, else what "
                                 "it is surely in, else the code page of your language. A file "
                                 "that starts with a byte-order mark is always read as Unicode.",
        plainText));
    layout->addWidget(plainText);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(Buttons);
    PartBoxes[0]->setFocus();
    // The height the wrapped notes take at that width: the layout's own minimum counts each
    // note as one line, and the window would cut them.
    setMinimumHeight(layout->totalHeightForWidth(minimumWidth()));
}

// Starts from a default SearchPreferences: any field the dialog does not show keeps its default,
// not the value passed to the constructor.
SearchPreferences PreferencesDialog::chosen() const
{
    SearchPreferences preferences;
    for (std::size_t i = 0; i < std::size(kAllTextParts); ++i)
        preferences.parts = preferences.parts.with(kAllTextParts[i], PartBoxes[i]->isChecked());
    // The check boxes for link targets and list labels are applied after the loop, so they
    // override whatever the loop set for those two parts. An item name that parseChangeView
    // rejects falls back to Final.
    preferences.parts = preferences.parts.with(TextPart::LinkTargets, LinkTargets->isChecked())
                            .with(TextPart::ListLabels, ListLabels->isChecked())
                            .withChangeView(parseChangeView(
                                TrackedChanges->currentData().toString().toStdString())
                                                .value_or(ChangeView::Final));
    preferences.matching.regularExpressions = RegularExpressions->isChecked();
    preferences.matching.caseSensitive = CaseSensitive->isChecked();
    preferences.matching.wholeWords = WholeWords->isChecked();
    // Gives the stored name of the current item: empty for Automatic, and any kept unknown name
    // unchanged.
    preferences.textEncoding = TextEncoding->currentData().toString().toStdString();
    return preferences;
}

} // namespace lindenmoor
