// The results list as the user sees it: a million results added through the main window's
// list with its view attached, then the view scrolled to random places, and the list's own
// commands (tick all, untick all, remove one, clear) given on it. Each is timed from the
// command to a finished repaint; the peer is the same view holding a thousand results.

#include "app/main_window.h"
#include "bench/bench_util.h"
#include "common/run_observer.h"
#include "extract/workspace.h"
#include "results/run_results.h"
#include "tests/support/fake_platform.h"
#include "word/document_text_provider.h"

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <random>

using namespace lindenmoor;
using namespace lindenmoor::bench;

namespace {

// Milliseconds for one jump plus a finished repaint, as the median and 95th percentile over all
// frames.
struct ScrollTimes {
    double median;
    double p95;
};

ScrollTimes scrollAround(QTreeView& view, int frames)
{
    // The seed is fixed, so the jumps repeat from one benchmark run to the next.
    std::mt19937 random(7);
    QScrollBar* bar = view.verticalScrollBar();
    std::vector<double> times;
    for (int frame = 0; frame < frames; ++frame) {
        // Each jump lands anywhere in the bar's range, both ends included.
        const int to = std::uniform_int_distribution<int>(bar->minimum(), bar->maximum())(random);
        times.push_back(secondsOf([&] {
            bar->setValue(to);
            // repaint paints at once rather than queuing as update does, so the time includes
            // drawing the visible rows.
            view.viewport()->repaint();
        }) * 1000.0);
    }
    return {median(times), percentile(times, 0.95)};
}

// The time of each of the list's commands on a window holding its results, to a repaint.
struct CommandTimes {
    std::vector<double> tick, untick, remove, clear;
};

// Runs the command, lets pending events reach the view, then paints it at once. Returns the
// elapsed milliseconds.
double untilRepainted(Form1& window, const std::function<void()>& command)
{
    return secondsOf([&] {
        command();
        QCoreApplication::processEvents();
        window.ListView2->viewport()->repaint();
    }) * 1000.0;
}

// The order matters: tick and untick need a full list, remove needs a current row, and clear
// empties the list, so it comes last.
void timeCommands(Form1& window, CommandTimes& times)
{
    times.tick.push_back(untilRepainted(window, [&] { window.TickAllResults->trigger(); }));
    times.untick.push_back(untilRepainted(window, [&] { window.UntickAllResults->trigger(); }));
    // The middle row is made current, because the double-click handler removes the current one.
    // For 1,000 results that is row 500.
    const int middle = static_cast<int>(window.results().count() / 2);
    window.ListView2->setCurrentIndex(window.ListView2->model()->index(middle, 0));
    times.remove.push_back(untilRepainted(window, [&] { window.ListView2_DblClick(); }));
    times.clear.push_back(untilRepainted(window, [&] { window.PushButton9_Click(); }));
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QApplication is built, so that the offscreen platform is chosen and no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
    const std::vector<std::string> texts = sampleResults(count);

    FakePlatform platform;
    NativeTextProvider provider;
    Workspace bigWorkspace(provider);
    Form1 big(platform, bigWorkspace, ".");
    // The window is loaded and shown, so the view paints as it would for the user.
    big.Form_Load();
    big.show();
    std::vector<double> adds;
    CommandTimes bigCommands;
    // Three adds are timed. Before the second and third, the commands are timed on the list the
    // previous add filled, and a last round follows the scroll test, giving three command samples.
    for (int run = 0; run < 3; ++run) {
        if (run > 0)
            timeCommands(big, bigCommands);
        // The list is emptied first, so every add starts from nothing and meets the same
        // duplicates.
        big.results().clear();
        adds.push_back(secondsOf([&] {
            RunObserver observer;
            RunResults results(big.results(), ResultOptions{}, observer);
            results.beginDocument(0, "/docs/a.docx");
            for (const std::string& text : texts)
                results.add(kBetweenResults, text);
            QCoreApplication::processEvents(); // the view takes the new rows
        }));
    }
    // Scrolling is measured on the list the last add filled, with every kept row still present.
    const ScrollTimes bigScroll = scrollAround(*big.ListView2, 300);

    Workspace smallWorkspace(provider);
    Form1 small(platform, smallWorkspace, ".");
    small.Form_Load();
    small.show();
    // The peer window is filled by appending the first thousand texts directly, without a
    // RunResults.
    for (std::size_t i = 0; i < 1000; ++i)
        small.results().append(texts[i]);
    QCoreApplication::processEvents();
    const ScrollTimes smallScroll = scrollAround(*small.ListView2, 300);
    CommandTimes smallCommands;
    for (int run = 0; run < 3; ++run) {
        // Each round of commands ends in clear, so the same thousand texts are appended again
        // before the next round.
        timeCommands(small, smallCommands);
        for (std::size_t i = 0; i < 1000; ++i)
            small.results().append(texts[i]);
        QCoreApplication::processEvents();
    }
    // Read before the last round of commands, whose clear empties the list.
    const std::size_t kept = big.results().count();
    timeCommands(big, bigCommands);

    std::printf("Results list in the main window, %zu results added (%zu kept), view attached\n\n",
        count, kept);
    printRow("what", "value", "note");
    printRow("----", "-----", "----");
    printRow("add with duplicate test, view updated", fixed(median(adds), 3, "s"),
        "median of 3; target: under 2 s");
    printRow("scroll + repaint, 1,000,000 rows: median", fixed(bigScroll.median, 2, "ms"),
        "300 random jumps");
    printRow("scroll + repaint, 1,000,000 rows: 95th pct", fixed(bigScroll.p95, 2, "ms"));
    printRow("peer: scroll + repaint, 1,000 rows: median", fixed(smallScroll.median, 2, "ms"));
    printRow("ratio 1,000,000 / 1,000 rows (median)",
        fixed(bigScroll.median / smallScroll.median, 2, "x"), "about 1 means size does not matter");
    const auto commandRow
        = [&](const char* what, const std::vector<double>& big, const std::vector<double>& small) {
              const std::string label = std::string(what) + ", 1,000,000 rows: median";
              printRow(label.c_str(), fixed(median(big), 1, "ms"),
                  "target: under 100 ms; peer 1,000 rows: " + fixed(median(small), 1, "ms"));
          };
    commandRow("tick all + repaint", bigCommands.tick, smallCommands.tick);
    commandRow("untick all + repaint", bigCommands.untick, smallCommands.untick);
    commandRow("remove one (double-click) + repaint", bigCommands.remove, smallCommands.remove);
    commandRow("clear + repaint", bigCommands.clear, smallCommands.clear);
    // The run passes only when the add median is under 2 s and each command's median on the big
    // list is under 100 ms. Exit 1 otherwise.
    const bool commandsFast = median(bigCommands.tick) < 100 && median(bigCommands.untick) < 100
        && median(bigCommands.remove) < 100 && median(bigCommands.clear) < 100;
    return median(adds) < 2.0 && commandsFast ? 0 : 1;
}
