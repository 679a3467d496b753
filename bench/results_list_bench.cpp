// Adds a million results with the duplicate test on, as "Extract Between" does, and compares
// the results list with the obvious peer: a vector of strings beside a hash set of them.

#include "bench/bench_util.h"
#include "common/run_observer.h"
#include "results/results_list.h"
#include "results/run_results.h"

#include <cstdlib>
#include <unordered_set>

using namespace lindenmoor;
using namespace lindenmoor::bench;

int main(int argc, char* argv[])
{
    // The count comes from the first argument and defaults to a million. strtoul gives 0 for text
    // that is no number.
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
    const int runs = 5;
    // The same texts feed every run of both sides, so the duplicates each side meets are
    // identical.
    const std::vector<std::string> texts = sampleResults(count);

    std::vector<double> ours, peer;
    std::size_t added = 0, ourBytes = 0, peerBytes = 0;
    for (int run = 0; run < runs; ++run) {
        {
            // heapInUse is read again before the scope ends, so the difference is the heap the
            // structure still holds after adding, not after freeing.
            const std::size_t before = heapInUse();
            ResultsList results;
            RunObserver observer;
            RunResults run(results, ResultOptions{}, observer);
            // Results are added within a document, so one is begun before any add.
            run.beginDocument(0, "/docs/a.docx");
            ours.push_back(secondsOf([&] {
                for (const std::string& text : texts)
                    run.add(kBetweenResults, text);
            }));
            // The number kept after duplicates were dropped. It is printed beside count to show
            // how many were equal.
            added = results.count();
            ourBytes = heapInUse() - before;
        }
        {
            const std::size_t before = heapInUse();
            std::vector<std::string> list;
            std::unordered_set<std::string> seen;
            peer.push_back(secondsOf([&] {
                for (const std::string& text : texts)
                    if (seen.insert(text).second)
                        list.push_back(text);
            }));
            peerBytes = heapInUse() - before;
        }
    }

    std::printf("Results list, %zu results added with the duplicate test on (%zu kept), "
                "median of %d runs\n\n",
        count, added, runs);
    printRow("what", "value", "note");
    printRow("----", "-----", "----");
    printRow(
        "results list: add with duplicate test", fixed(median(ours), 3, "s"), "target: under 2 s");
    printRow("peer: vector<string> + unordered_set<string>", fixed(median(peer), 3, "s"));
    printRow("ratio results list / peer", fixed(median(ours) / median(peer), 2, "x"));
    printRow("results list: heap held", fixed(ourBytes / 1048576.0, 1, "MiB"));
    printRow("peer: heap held", fixed(peerBytes / 1048576.0, 1, "MiB"));
    // Exits 1 when the median of the five runs (the third fastest) reaches the 2 s target. A
    // script can fail on it.
    return median(ours) < 2.0 ? 0 : 1;
}
