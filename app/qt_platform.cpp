/*
 * Implements the Platform interface with Qt widgets and services. Every dialog is parented to
 * whichever window is active. Text crosses between std::string and QString through toQString and
 * toUtf8, and paths come back with native separators. Settings live in the per-user native store,
 * opened by application name, with the key's section used as a group. listReport uses the class's
 * own readSetting and writeSetting, so the report dialog's size persists between runs.
 */
#include "app/qt_platform.h"

#include "common/app_identity.h"
#include "ui/list_report_dialog.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QUrl>

namespace lindenmoor {

namespace {

QWidget* dialogOwner()
{
    // This can be null when no window of the application is active; the dialogs are then opened
    // without a parent.
    return QApplication::activeWindow();
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Removes a trailing pattern list from a filter description, for example "Text Files (*.txt)"
// becomes "Text Files". A description that starts with "(" is kept whole, because open must be
// past the first character.
QString stripPatternSuffix(QString description)
{
    description = description.trimmed();
    if (description.endsWith(QLatin1Char(')'))) {
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description.truncate(open);
    }
    return description.trimmed();
}

QSettings openSettings(const SettingKey& key)
{
    // Only the application name selects the store; callers enter key.section with beginGroup.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, toQString(key.application));
}

} // namespace

QString qtFileFilter(const std::string& filter)
{
    // Trace for "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|": the split gives five parts. Pairs
    // (0,1) and (2,3) are used, and the trailing empty part has no partner, so the loop condition
    // drops it. The result is "Text Files (*.txt);;All Files (*)".
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Several patterns in one entry, separated by ';', are joined with spaces as Qt expects.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << stripPatternSuffix(parts[i]) + QLatin1String(" (") + patterns.join(' ')
                + QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}

QString displayText(const std::string& text)
{
    QString shown = toQString(text);
    // CR LF is replaced first; otherwise the CR and the LF would each become a line break and give
    // an empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessageAnswer QtPlatform::messageBox(const MessageBoxRequest& request)
{
    const bool yesNo = request.buttons == MessageButtons::YesNo;
    QMessageBox box(
        request.icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
        toQString(request.title), displayText(request.text),
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, dialogOwner());
    // Plain text keeps characters such as '<' in a message from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    // Wide enough for its title, which the window manager would otherwise cut to "...".
    const int titleWidth = box.fontMetrics().horizontalAdvance(toQString(request.title)) + 160;
    // The spacer is added as a new row spanning every column, and the layout takes ownership of
    // it. If the box's layout is not a grid, no spacer is added.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
            grid->rowCount(), 0, 1, grid->columnCount());
    // Only a Yes/No box gets a default button; No is chosen only when asked for, and otherwise
    // Yes.
    if (yesNo)
        box.setDefaultButton(
            request.defaultAnswer == MessageAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    const int clicked = box.exec();
    if (!yesNo)
        return MessageAnswer::Ok;
    // In a Yes/No box, any result other than Yes, such as closing the box, counts as No.
    return clicked == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void QtPlatform::listReport(const ListReportRequest& request)
{
    // The size the user last gave a report is the next one's.
    const SettingKey sizeKey{std::string(identity::kSettingsApplication),
        std::string(identity::kSettingsSection), "ReportSize"};
    QWidget* owner = dialogOwner();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // The stored size has the form "800x600", which splits into two parts and gives QSize(800,
    // 600). Any other number of parts gives an invalid QSize, which leaves the sizing to the
    // dialog.
    const QStringList wanted = toQString(readSetting(sizeKey, "")).split(QLatin1Char('x'));
    const QSize size = wanted.size() == 2 ? QSize(wanted[0].toInt(), wanted[1].toInt()) : QSize();
    // Without an owner window the primary screen is used; without any screen, an empty rectangle
    // is passed.
    ListReportDialog dialog(request, screen ? screen->availableGeometry() : QRect(), size, owner);
    dialog.exec();
    // The size is saved after the dialog closes, so a resize made while it was open becomes the
    // next report's starting size.
    writeSetting(sizeKey, std::to_string(dialog.width()) + "x" + std::to_string(dialog.height()));
}

std::string QtPlatform::inputBox(const InputBoxRequest& request)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(dialogOwner(), toQString(request.title),
        displayText(request.prompt), QLineEdit::Normal, toQString(request.defaultAnswer),
        &accepted);
    // A cancelled box and an empty answer both return an empty string, so callers cannot tell them
    // apart.
    return accepted ? toUtf8(answer) : std::string();
}

std::vector<std::string> QtPlatform::openFileNames(const FileDialogRequest& request)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(dialogOwner(),
        toQString(request.title), toQString(request.startFolder), qtFileFilter(request.filter));
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(chosen.size()));
    for (const QString& path : chosen)
        paths.push_back(toUtf8(nativePath(path)));
    return paths;
}

std::string QtPlatform::saveFileName(const FileDialogRequest& request)
{
    // The commands ask their own overwrite question.
    const QString chosen = QFileDialog::getSaveFileName(dialogOwner(), toQString(request.title),
        toQString(request.startFolder), qtFileFilter(request.filter), nullptr,
        QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog yields an empty QString, so callers receive an empty path.
    return toUtf8(nativePath(chosen));
}

std::string QtPlatform::browseFolder(const std::string& title, const std::string& startFolder)
{
    return toUtf8(nativePath(QFileDialog::getExistingDirectory(
        dialogOwner(), toQString(title), toQString(startFolder))));
}

std::string QtPlatform::clipboardText()
{
    return toUtf8(QGuiApplication::clipboard()->text());
}

void QtPlatform::setClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(toQString(text));
}

std::string QtPlatform::readSetting(const SettingKey& key, const std::string& fallback)
{
    QSettings settings = openSettings(key);
    settings.beginGroup(toQString(key.section));
    return toUtf8(settings.value(toQString(key.key), toQString(fallback)).toString());
}

void QtPlatform::writeSetting(const SettingKey& key, const std::string& value)
{
    QSettings settings = openSettings(key);
    settings.beginGroup(toQString(key.section));
    settings.setValue(toQString(key.key), toQString(value));
}

void QtPlatform::openWithShell(const std::string& target)
{
    const QString text = toQString(target);
    // Text containing "://" is opened as a URL; anything else is treated as a local file path.
    const QUrl url = text.contains(QLatin1String("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    QDesktopServices::openUrl(url);
}

void QtPlatform::processEvents()
{
    QCoreApplication::processEvents();
}

void QtPlatform::endProgram()
{
    // Every top-level window is hidden first, so the windows disappear even before the event loop
    // returns with code 0.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::exit(0);
}

} // namespace lindenmoor
