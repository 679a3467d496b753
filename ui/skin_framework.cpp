/*
 * Implements the skin component as a Qt style sheet held in memory. Member 2 reads the file into
 * m_sheet, the property members store the option flags and the two switches, and member 3 applies
 * effectiveStyleSheet to the window found by its native handle. The colour and font switches take
 * effect only at apply time, by removing declarations from a copy of the sheet, so the loaded text
 * never changes. applySkinStep makes the calls in the order the apply needs: load, then options
 * and switches, then apply.
 */
#include "ui/skin_framework.h"

#include "common/path.h"
#include "ui/colours.h"

#include <QFile>
#include <QRegularExpression>
#include <QWidget>

#include <filesystem>

namespace lindenmoor {

namespace {

enum Member {
    kApplyOptions = 1,
    kLoadSkin = 2,
    kApplyWindow = 3,
    kApplyColours = 5,
    kApplyFonts = 10
};

// properties is a regex alternation. The lookbehind stops "color" from matching inside
// "border-color". Example with "font(-[a-z]+)*": "a { font-size: 9pt; color: red }" becomes "a {
// color: red }".
QString withoutDeclarations(QString sheet, const QString& properties)
{
    const QRegularExpression declaration(
        QStringLiteral("(?<![-\\w])(%1)\\s*:[^;}]*;?").arg(properties));
    return sheet.remove(declaration);
}

} // namespace

QVariant SkinFramework::property(int member) const
{
    switch (member) {
    case kApplyOptions:
        return m_options;
    case kApplyColours:
        return m_colours;
    case kApplyFonts:
        return m_fonts;
    default:
        return {};
    }
}

void SkinFramework::setProperty(int member, const QVariant& value)
{
    switch (member) {
    case kApplyOptions:
        m_options = value.toInt();
        break;
    case kApplyColours:
        m_colours = value.toBool();
        break;
    case kApplyFonts:
        m_fonts = value.toBool();
        break;
    default:
        break;
    }
}

void SkinFramework::invoke(int member, const QVariantList& arguments)
{
    if (member == kLoadSkin && !arguments.isEmpty()) {
        QFile file(arguments.front().toString());
        // A file that cannot be opened empties the sheet, and member 3 then does nothing, because
        // it needs a non-empty sheet.
        m_sheet = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    } else if (member == kApplyWindow && !arguments.isEmpty() && (m_options & 1)
        && !m_sheet.isEmpty()) {
        // A handle that names no widget in this process is skipped.
        if (QWidget* window = QWidget::find(static_cast<WId>(arguments.front().toULongLong())))
            window->setStyleSheet(effectiveStyleSheet());
    }
}

QString SkinFramework::effectiveStyleSheet() const
{
    QString sheet = m_sheet;
    if (!m_colours)
        sheet = withoutDeclarations(sheet,
            QStringLiteral("color|background(-[a-z]+)*|alternate-background-color|"
                           "selection-color|selection-background-color|border-color"));
    if (!m_fonts)
        sheet = withoutDeclarations(sheet, QStringLiteral("font(-[a-z]+)*"));
    return sheet;
}

void applySkinStep(QWidget& window, SkinFramework& skin, const std::string& programFolder)
{
    const std::string path = joinPath(joinPath(programFolder, "x"), "o.cjs");
    std::error_code error;
    // A missing file, or a check that sets error, returns before any change, so the window keeps
    // its colours.
    if (!std::filesystem::is_regular_file(
            std::filesystem::path(std::u8string(path.begin(), path.end())), error))
        return;
    applyButtonFaceColours(window);
    skin.invoke(kLoadSkin, {QString::fromStdString(path), QString()});
    // Bit 1 is added to the options already held rather than replacing them.
    skin.setProperty(kApplyOptions, skin.property(kApplyOptions).toInt() | 1);
    skin.setProperty(kApplyColours, true);
    skin.setProperty(kApplyFonts, true);
    // The handle travels as an unsigned 64-bit number, which invoke turns back into a WId for
    // QWidget::find.
    skin.invoke(kApplyWindow, {QVariant::fromValue(static_cast<qulonglong>(window.winId()))});
}

} // namespace lindenmoor
