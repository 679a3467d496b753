#pragma once

#include <QFrame>

#include <chrono>
#include <cstddef>
#include <string>

class QFontMetrics;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lindenmoor {

class Platform;

// The status area of a long run: documents done of total, the current file and the time
// taken, with a Cancel button that asks the run to stop after the current document. It shows
// itself only once a run has taken half a second, and lets the window repaint while the run
// goes on.
class RunStatus final : public QFrame {
public:
    // One row: count, bar, file and Cancel side by side. Two, for a narrow window: the count,
    // the bar and Cancel, then the file and the time below them.
    enum class Rows { One, Two };
    RunStatus(Platform& platform, QWidget* parent, Rows rows = Rows::One);

    // Makes ready for a new run.
    void begin();
    // Document index (from 0) of total is next.
    void progress(std::size_t index, std::size_t total, const std::string& path);
    // Whether the window has gone long enough without repainting.
    bool eventsDue() const;
    // Shows the progress when the run has taken long enough, and lets window events run.
    void letEventsIn();
    bool cancelRequested() const noexcept { return m_cancelRequested; }
    // The run is over: the area hides.
    void end();

    QLabel* CountText; // "12,345 of 100,000"
    QProgressBar* ProgressBar;
    QLabel* StatusText; // the file's name, then its folder, shortened in the middle
    QPushButton* CancelButton;

    // What the status text shows for path in width pixels: the name first, then the folder.
    static QString fileText(const QString& path, const QFontMetrics& metrics, int width);

private:
    Platform& m_platform;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastEvents;
    std::size_t m_index = 0;
    std::size_t m_total = 0;
    std::string m_path;
    bool m_cancelRequested = false;
};

} // namespace lindenmoor
