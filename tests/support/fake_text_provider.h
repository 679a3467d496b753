#pragma once

#include "common/error.h"
#include "word/document_text_provider.h"

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace lindenmoor {

// Document texts by path, without files. A path it does not know cannot be read. Safe to
// use from several threads; delay makes every read take that long.
class FakeTextProvider final : public DocumentTextProvider {
public:
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> lines; // laid-out lines, each followed by LF
    std::map<std::string, std::vector<std::size_t>> rowEnds; // where the texts' table rows end
    bool startable = true;
    bool running = false;
    std::chrono::milliseconds delay{0};
    std::atomic<int> reads{0};
    std::atomic<TextParts> askedParts{}; // of the last text read

    bool canStart() override { return startable; }
    bool isRunning() override { return running; }
    bool concurrent() const override { return true; }

    DocumentText documentText(const std::string& path, TextParts parts) override
    {
        askedParts = parts;
        std::string text = read(texts, path);
        const auto rows = rowEnds.find(path);
        return {std::move(text), rows == rowEnds.end() ? std::vector<std::size_t>() : rows->second};
    }
    std::atomic<std::size_t> askedLineLimit{0}; // of the last lines read

    std::string documentLines(const std::string& path, std::size_t lineLimit) override
    {
        askedLineLimit = lineLimit;
        return read(lines, path);
    }

private:
    std::string read(const std::map<std::string, std::string>& documents, const std::string& path)
    {
        ++reads;
        if (delay.count())
            std::this_thread::sleep_for(delay * (1 + path.size() % 3));
        const auto found = documents.find(path);
        if (found == documents.end())
            throw Error("The file does not exist");
        return found->second;
    }
};

} // namespace lindenmoor
