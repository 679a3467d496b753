// Scanning a folder tree of 100,000 files in 5,000 folders into the document list, with the
// list's view on screen: how long the scan takes, how long the window goes without a chance
// to repaint, and how long adding the entries alone takes; `find` lists the same tree as a
// peer in the same run. The tree is made once under the folder given (default: ./scan-tree).

#include "app/document_list_model.h"
#include "bench/bench_util.h"
#include "common/run_observer.h"
#include "documents/document_list.h"
#include "documents/folder_commands.h"
#include "tests/support/fake_platform.h"

#include <QApplication>
#include <QTreeView>

#include <functional>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace lindenmoor;
namespace fs = std::filesystem;

namespace {

// 5,000 folders of 20 files each gives 100,000 files.
constexpr int kFolders = 5000;
constexpr int kFilesPerFolder = 20;

// 50 top folders of 99 folders each (5,000 in all with the root's 50), 20 files apiece.
void makeTree(const fs::path& root)
{
    // The "done" marker is written last, so an interrupted build has no marker and is removed and
    // made again from scratch.
    if (fs::exists(root / "done"))
        return;
    fs::remove_all(root);
    int made = 0;
    for (int top = 0; top < 50 && made < kFolders; ++top) {
        const fs::path parent = root / ("folder" + std::to_string(top));
        // sub = -1 stands for the top folder itself, so each top folder counts once plus 99
        // subfolders: 50 × 100 = 5,000.
        for (int sub = -1; sub < 99 && made < kFolders; ++sub, ++made) {
            const fs::path folder = sub < 0 ? parent : parent / ("sub" + std::to_string(sub));
            fs::create_directories(folder);
            for (int f = 0; f < kFilesPerFolder; ++f)
                std::ofstream(
                    folder / ("report " + std::to_string(f) + (f % 2 ? ".doc" : ".docx")));
        }
    }
    std::ofstream(root / "done");
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before any widget is created.
    QApplication application(argc, argv);
    const fs::path root = fs::absolute(argc > 1 ? argv[1] : "scan-tree");
    makeTree(root);

    DocumentList documents;
    DocumentListModel model(documents, nullptr);
    QTreeView view;
    view.setModel(&model);
    view.resize(600, 300);
    view.show();

    FakePlatform platform;
    std::vector<double> scans;
    std::vector<double> gaps;
    std::size_t added = 0;
    for (int run = 0; run < 3; ++run) {
        // Clearing the list and processing events before each run lets the view drop the old rows
        // outside the timed part.
        documents.clear();
        QApplication::processEvents();
        auto last = std::chrono::steady_clock::now();
        double longestGap = 0;
        // addFolderTree calls yield during the scan. Each call processes pending events and
        // records the longest interval between calls, which is the longest time the window could
        // not repaint.
        struct Repainting final : RunObserver {
            std::function<void()> repaint;
            void yield() override { repaint(); }
        } observer;
        observer.repaint = [&] {
            QApplication::processEvents();
            const auto now = std::chrono::steady_clock::now();
            longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
            last = now;
        };
        scans.push_back(bench::secondsOf(
            [&] { addFolderTree(documents, root.string(), {"*.do*"}, observer); }));
        QApplication::processEvents();
        gaps.push_back(longestGap);
        // The count kept is the one from the last run.
        added = documents.count();
    }

    // The paths are copied out first, so the add-only runs add the same entries without scanning
    // the disk.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < documents.count(); ++i)
        paths.emplace_back(documents.text(i));
    std::vector<double> adds;
    for (int run = 0; run < 3; ++run) {
        documents.clear();
        QApplication::processEvents();
        adds.push_back(bench::secondsOf([&] {
            for (const std::string& path : paths)
                documents.add(path);
            // Events are processed inside the timed part, so the view's handling of the new rows
            // is counted.
            QApplication::processEvents();
        }));
    }
    std::vector<double> finds;
    // The root is quoted so a path containing spaces stays one argument; output is discarded so
    // only the listing's time is measured.
    const std::string find = "find '" + root.string() + "' -type f -name '*.do*' > /dev/null";
    for (int run = 0; run < 3; ++run)
        finds.push_back(
            bench::secondsOf([&] { [[maybe_unused]] int status = std::system(find.c_str()); }));

    std::printf("Folder scan: %d folders, %d files, %zu entries added (medians of 3)\n\n", kFolders,
        kFolders * kFilesPerFolder, added);
    std::printf("  %-48s %8.3f s\n", "scan and add, view on screen", bench::median(scans));
    std::printf(
        "  %-48s %8.1f ms\n", "longest time without repainting", bench::median(gaps) * 1000);
    std::printf("  %-48s %8.3f s\n", "adding the entries alone", bench::median(adds));
    std::printf("  %-48s %8.3f s\n", "peer: find -type f -name '*.do*'", bench::median(finds));
    // Values above 1 mean the scan took longer than find.
    std::printf("  %-48s %8.1f\n\n", "scan / find", bench::median(scans) / bench::median(finds));
    return 0;
}
