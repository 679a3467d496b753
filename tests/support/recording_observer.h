#pragma once

#include "common/run_observer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace lindenmoor {

// Writes down everything a run tells it, one line per call, and stops the run when asked to:
//   "start 1/3 /b.docx", "result 1.2 entry", "unreadable 1 /b.docx: why", "step 130: what",
//   "finish 1". yields are counted, not written down.
class RecordingObserver final : public RunObserver {
public:
    std::vector<std::string> log;
    int yields = 0;
    // Asked before each document: true stops the run there.
    std::function<bool(std::size_t started)> stopWhen;

    void documentStarting(std::size_t index, std::size_t total, const std::string& path) override
    {
        ++m_started;
        log.push_back("start " + std::to_string(index) + "/" + std::to_string(total) + " " + path);
    }
    void documentFinished(std::size_t index) override
    {
        log.push_back("finish " + std::to_string(index));
    }
    void resultAdded(const AddedResult& result) override
    {
        log.push_back("result " + std::to_string(result.document) + "."
            + std::to_string(result.element) + " " + std::string(result.entry));
    }
    void documentUnreadable(
        std::size_t index, const std::string& path, const std::string& reason) override
    {
        log.push_back("unreadable " + std::to_string(index) + " " + path + ": " + reason);
    }
    void stepFailed(int step, const std::string& what) override
    {
        log.push_back("step " + std::to_string(step) + ": " + what);
    }
    void yield() override { ++yields; }
    bool stopRequested() override { return stopWhen && stopWhen(m_started); }

    // The lines that start with prefix.
    std::vector<std::string> only(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.starts_with(prefix))
                lines.push_back(line);
        return lines;
    }

private:
    std::size_t m_started = 0;
};

} // namespace lindenmoor
