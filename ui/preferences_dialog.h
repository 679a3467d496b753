#pragma once

#include "extract/search_preferences.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;

namespace lindenmoor {

// Which parts of documents are read beyond their main text (and what is told with the text:
// list labels, link targets, the view of tracked changes), the encoding of plain text, and
// how search texts match: as regular expressions, with case, as whole words. The caller applies
// what was chosen when the dialog is accepted.
class PreferencesDialog final : public QDialog {
public:
    PreferencesDialog(const SearchPreferences& current, QWidget* parent);

    SearchPreferences chosen() const;

    // The boxes, in the order of kAllTextParts.
    std::array<QCheckBox*, std::size(kAllTextParts)> PartBoxes{};
    QCheckBox* ListLabels = nullptr;
    QCheckBox* LinkTargets = nullptr;
    // Final, Original, Marked, in that order; the item data is the view's name.
    QComboBox* TrackedChanges = nullptr;
    QCheckBox* RegularExpressions = nullptr;
    QCheckBox* CaseSensitive = nullptr;
    QCheckBox* WholeWords = nullptr;
    // "Automatic" (told from the text), then named encodings; the item data is the name.
    QComboBox* TextEncoding = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};

} // namespace lindenmoor
