#include "ui/preferences_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace lindenmoor {

namespace {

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
    }
    return "";
}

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

    auto* parts = new QGroupBox(QStringLiteral("Also read"), this);
    auto* partsLayout = new QVBoxLayout(parts);
    for (std::size_t i = 0; i < std::size(kAllTextParts); ++i) {
        PartBoxes[i] = new QCheckBox(QString::fromUtf8(captionOf(kAllTextParts[i])), parts);
        PartBoxes[i]->setChecked(current.parts.has(kAllTextParts[i]));
        partsLayout->addWidget(PartBoxes[i]);
    }
    partsLayout->addWidget(note("Text boxes come before the paragraph that holds them; the "
                                "other parts follow the main text and its footnotes. Lines by "
                                "number count the main text only.",
        parts));
    layout->addWidget(parts);

    auto* matching = new QGroupBox(QStringLiteral("Search texts"), this);
    auto* matchingLayout = new QVBoxLayout(matching);
    RegularExpressions = new QCheckBox(QStringLiteral("&Regular expressions"), matching);
    RegularExpressions->setChecked(current.regularExpressions);
    matchingLayout->addWidget(RegularExpressions);
    matchingLayout->addWidget(note("For lines containing or not containing a text, and for text "
                                   "sets: \\d+ is a number, ^ and $ the start and end of a line, "
                                   "a|b either. Case is ignored.",
        matching));
    layout->addWidget(matching);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(Buttons);
    PartBoxes[0]->setFocus();
}

SearchPreferences PreferencesDialog::chosen() const
{
    SearchPreferences preferences;
    for (std::size_t i = 0; i < std::size(kAllTextParts); ++i)
        preferences.parts = preferences.parts.with(kAllTextParts[i], PartBoxes[i]->isChecked());
    preferences.regularExpressions = RegularExpressions->isChecked();
    return preferences;
}

} // namespace lindenmoor
