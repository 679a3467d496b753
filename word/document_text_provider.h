#pragma once

#include "word/document_lines.h"
#include "word/model/document_text.h"
#include "word/shared/text_parts.h"

#include <mutex>
#include <string>

namespace lindenmoor {

// Where document text comes from. The program reads documents itself; a provider that asks an
// installed word processor could stand in its place.
class DocumentTextProvider {
public:
    virtual ~DocumentTextProvider() = default;

    // Whether the provider can work at all on this machine.
    virtual bool canStart() = 0;
    // Whether a word processor the provider would drive is already running.
    virtual bool isRunning() = 0;

    // The document text at path, as Word returns it, with where its table rows end (none
    // when the provider cannot tell), and the parts asked for after it. Throws Error saying
    // why it cannot be read.
    virtual DocumentText documentText(const std::string& path, TextParts parts) = 0;
    // The lines the document is laid out into, each followed by LF: the first lineLimit of
    // them (all when it has fewer). Throws Error as above.
    virtual std::string documentLines(const std::string& path, std::size_t lineLimit) = 0;

    // Whether documentText() may run on several threads at once.
    virtual bool concurrent() const { return false; }

    // The encoding plain text without a byte-order mark is read in ("windows-1251"); empty:
    // told from its bytes. Set between runs.
    virtual void setTextEncoding(std::string /*name*/) { }
};

// Reads every format itself; always available, never waits for another program.
class NativeTextProvider final : public DocumentTextProvider {
public:
    bool canStart() override { return true; }
    bool isRunning() override { return false; }
    DocumentText documentText(const std::string& path, TextParts parts) override;
    std::string documentLines(const std::string& path, std::size_t lineLimit) override;
    bool concurrent() const override { return true; }
    void setTextEncoding(std::string name) override;

private:
    std::string textEncoding() const;

    mutable std::mutex m_mutex;
    std::string m_textEncoding;
};

} // namespace lindenmoor
