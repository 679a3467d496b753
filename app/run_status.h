#pragma once

#include "common/run_monitor.h"

#include <QFrame>

#include <chrono>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lindenmoor {

class Platform;

// The status area of a long run over the document list: documents done of total, the
// current file and the time taken, with a Cancel button that stops the run after the
// current document. It shows itself only once a run has taken half a second, and lets the
// window repaint while the run goes on.
class RunStatus final : public QFrame, public RunMonitor {
public:
    RunStatus(Platform& platform, std::function<bool()> closing, QWidget* parent);

    // Makes ready for a new run.
    void begin();

    void documentStarting(std::size_t index, std::size_t total, const std::string& path) override;
    void waiting() override;
    bool cancelled() override;
    void finished(std::size_t read, std::size_t total, bool cancelled) override;

    QProgressBar* ProgressBar;
    QLabel* StatusText;
    QPushButton* CancelButton;

private:
    void update(bool force);

    Platform& m_platform;
    std::function<bool()> m_closing;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastYield;
    std::size_t m_index = 0;
    std::size_t m_total = 0;
    std::string m_path;
    bool m_cancelRequested = false;
};

} // namespace lindenmoor
