#pragma once

#include "word/shared/xml_parser.h"

#include <string_view>
#include <vector>

namespace lindenmoor {

// Whether a namespace is one whose markup the WordprocessingML readers understand: what a
// choice requiring it holds is text they can find.
bool isUnderstoodNamespace(std::string_view uri);

// The choices of mc:AlternateContent elements, which may nest: of each, the first mc:Choice
// whose Requires prefixes all name understood namespaces is read, else its mc:Fallback.
class AlternateContentChoices {
public:
    void begin() { m_chosen.push_back(false); }
    void end()
    {
        if (!m_chosen.empty())
            m_chosen.pop_back();
    }
    // Whether the mc:Choice starting here (with these attributes) is the one to read.
    bool readChoice(const XmlAttributes& attributes);
    // Whether the mc:Fallback starting here is to be read: no choice was.
    bool readFallback() const { return m_chosen.empty() || !m_chosen.back(); }

private:
    std::vector<bool> m_chosen; // per open mc:AlternateContent: whether a choice was read
};

} // namespace lindenmoor
