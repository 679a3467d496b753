#include "ui/run_status.h"

#include "ui/qt_text.h"
#include "common/platform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace lindenmoor {

namespace {

// A run shorter than this never shows its progress.
constexpr auto kShowAfter = std::chrono::milliseconds(500);
// How long the window may go without repainting while a run goes on.
constexpr auto kYieldEvery = std::chrono::milliseconds(30);

} // namespace

RunStatus::RunStatus(Platform& platform, QWidget* parent)
    : QFrame(parent)
    , ProgressBar(new QProgressBar(this))
    , StatusText(new QLabel(this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
    , m_platform(platform)
{
    setObjectName(QStringLiteral("RunStatus"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    StatusText->setObjectName(QStringLiteral("StatusText"));
    CancelButton->setObjectName(QStringLiteral("CancelRun"));
    ProgressBar->setTextVisible(true);
    ProgressBar->setFormat(QStringLiteral("%v of %m"));
    StatusText->setTextFormat(Qt::PlainText);
    layout->addWidget(ProgressBar, 2);
    layout->addWidget(StatusText, 5);
    layout->addWidget(CancelButton, 1);
    connect(CancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    hide();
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
        const auto seconds
            = std::chrono::duration_cast<std::chrono::seconds>(now - m_started).count();
        ProgressBar->setRange(0, static_cast<int>(m_total));
        ProgressBar->setValue(static_cast<int>(m_index));
        StatusText->setText(toQString(m_path) + QStringLiteral("  (%1 s)").arg(seconds));
        StatusText->setToolTip(toQString(m_path));
        if (isHidden()) {
            raise();
            show();
        }
    }
    m_platform.processEvents();
    m_lastEvents = std::chrono::steady_clock::now();
}

void RunStatus::end()
{
    hide();
}

} // namespace lindenmoor
