#pragma once

#include "extract/search_preferences.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;

namespace lindenmoor {

// Which parts of documents are read beyond their main text (and whether link targets are told
// after their text), the encoding of plain text, and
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
    QCheckBox* RegularExpressions = nullptr;
    QCheckBox* CaseSensitive = nullptr;
    QCheckBox* WholeWords = nullptr;
    // "Automatic" (told from the text), then named encodings; the item data is the name.
    QComboBox* TextEncoding = nullptr;
    QDialogButtonBox* Buttons = nullptr;
};

} // namespace lindenmoor
