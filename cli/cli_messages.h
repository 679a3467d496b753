#pragma once

#include <iosfwd>
#include <string_view>

namespace lindenmoor {

// What the command line tells on standard error, one line a message: "lindenmoor-cli: " and
// the text, after the path it is about when there is one; with --json, a JSON object a line,
// with "path" (when there is one) and "error", or "warning" for what fails nothing.
class CliMessages {
public:
    CliMessages(std::ostream& err, bool json) noexcept
        : m_err(err)
        , m_json(json)
    {
    }

    void error(std::string_view text) const { write("error", {}, text); }
    void error(std::string_view path, std::string_view text) const { write("error", path, text); }
    void warning(std::string_view text) const { write("warning", {}, text); }

    bool json() const noexcept { return m_json; }

private:
    void write(std::string_view kind, std::string_view path, std::string_view text) const;

    std::ostream& m_err;
    bool m_json;
};

} // namespace lindenmoor
