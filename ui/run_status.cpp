#include "ui/run_status.h"

#include "common/platform.h"
#include "ui/qt_text.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSizePolicy>

namespace lindenmoor {

namespace {

// A run shorter than this never shows its progress.
constexpr auto kShowAfter = std::chrono::milliseconds(500);
// How long the window may go without repainting while a run goes on.
constexpr auto kYieldEvery = std::chrono::milliseconds(30);

} // namespace

RunStatus::RunStatus(Platform& platform, QWidget* parent, Rows rows)
    : QFrame(parent)
    , CountText(new QLabel(this))
    , ProgressBar(new QProgressBar(this))
    , StatusText(new QLabel(this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
    , m_platform(platform)
{
    setObjectName(QStringLiteral("RunStatus"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    CountText->setObjectName(QStringLiteral("CountText"));
    ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    StatusText->setObjectName(QStringLiteral("StatusText"));
    CancelButton->setObjectName(QStringLiteral("CancelRun"));
    CancelButton->setAutoDefault(true);
    // The count beside the bar rather than over it, where half of it would sit on the fill.
    ProgressBar->setTextVisible(false);
    // The bar gives way to the count: it may shrink to a sliver, the count never.
    ProgressBar->setMinimumWidth(24);
    ProgressBar->setSizePolicy(QSizePolicy::Ignored, ProgressBar->sizePolicy().verticalPolicy());
    CountText->setTextFormat(Qt::PlainText);
    CountText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusText->setTextFormat(Qt::PlainText);
    StatusText->setMinimumWidth(1); // shortened to fit, never widening the area
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    layout->addWidget(CountText, 0, 0);
    layout->addWidget(ProgressBar, 0, 1);
    if (rows == Rows::One) {
        layout->addWidget(StatusText, 0, 2);
        layout->addWidget(CancelButton, 0, 3);
        layout->setColumnStretch(1, 2);
        layout->setColumnStretch(2, 4);
    } else {
        layout->addWidget(CancelButton, 0, 2);
        layout->addWidget(StatusText, 1, 0, 1, 3);
        layout->setColumnStretch(1, 1);
    }
    connect(CancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    hide();
}

QString RunStatus::fileText(const QString& path, const QFontMetrics& metrics, int width)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    const QString folder = slash <= 0 ? QString() : path.left(slash);
    width = std::max(width, 1);
    // The name whole when it fits; the folder after it, shortened in the middle to what is left.
    if (folder.isEmpty() || metrics.horizontalAdvance(name) >= width)
        return metrics.elidedText(name, Qt::ElideMiddle, width);
    const QString joined = name + QStringLiteral("  \u2014  ");
    const int room = width - metrics.horizontalAdvance(joined);
    const QString shortened = metrics.elidedText(folder, Qt::ElideMiddle, room);
    return shortened.isEmpty() || shortened == QStringLiteral("\u2026") ? name : joined + shortened;
}

void RunStatus::begin()
{
    m_started = m_lastEvents = std::chrono::steady_clock::now();
    m_index = m_total = 0;
    m_path.clear();
    m_cancelRequested = false;
}

void RunStatus::progress(std::size_t index, std::size_t total, const std::string& path)
{
    m_index = index;
    m_total = total;
    m_path = path;
}

bool RunStatus::eventsDue() const
{
    return std::chrono::steady_clock::now() - m_lastEvents >= kYieldEvery;
}

void RunStatus::letEventsIn()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_started >= kShowAfter) {
        const auto elapsed
            = std::chrono::duration_cast<std::chrono::seconds>(now - m_started).count();
        if (isHidden()) {
            raise();
            show();
            layout()->activate(); // the widths the texts are shortened to
        }
        ProgressBar->setRange(0, static_cast<int>(m_total));
        ProgressBar->setValue(static_cast<int>(m_index));
        QLocale locale;
        locale.setNumberOptions(QLocale::DefaultNumberOptions); // "12,345", in the C locale too
        const QString count = locale.toString(static_cast<qulonglong>(m_index))
            + QStringLiteral(" of ") + locale.toString(static_cast<qulonglong>(m_total));
        // Room for the count as the window's font draws it (the skin may have changed that
        // font since), and for a hundred thousand documents, so that it does not jump about.
        const QFontMetrics metrics = CountText->fontMetrics();
        const int countWidth = std::max(metrics.horizontalAdvance(count),
            metrics.horizontalAdvance(QStringLiteral("100,000 of 100,000")));
        if (countWidth > CountText->minimumWidth()) {
            CountText->setMinimumWidth(countWidth);
            layout()->activate();
        }
        CountText->setText(count);
        const QString path = toQString(m_path);
        const QString seconds = QStringLiteral("  (%1 s)").arg(elapsed);
        const int room = StatusText->width() - StatusText->fontMetrics().horizontalAdvance(seconds);
        StatusText->setText(fileText(path, StatusText->fontMetrics(), room) + seconds);
        StatusText->setToolTip(path);
    }
    m_platform.processEvents();
    m_lastEvents = std::chrono::steady_clock::now();
}

void RunStatus::end()
{
    hide();
}

} // namespace lindenmoor
