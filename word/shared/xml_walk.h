#pragma once

#include "word/shared/field_codes.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// The elements open above the one an XML handler is at, by whatever names the handler keeps
// for them (local names, or tags of its own), so that it can ask where it is.
template <class Name> class ElementPath {
public:
    void enter(Name name) { m_names.push_back(std::move(name)); }
    void leave() { m_names.pop_back(); }

    std::size_t depth() const noexcept { return m_names.size(); }
    // The element last entered, and the ones above it.
    const Name& current() const { return m_names.back(); }
    bool parentIs(const Name& name) const { return above(1) && m_names[depth() - 2] == name; }
    bool grandparentIs(const Name& name) const { return above(2) && m_names[depth() - 3] == name; }
    const Name* parent() const { return above(1) ? &m_names[depth() - 2] : nullptr; }
    const Name* grandparent() const { return above(2) ? &m_names[depth() - 3] : nullptr; }
    // The element levels above the current one (from 1), not counting those see-through
    // says to look through; null when there is none.
    template <class SeeThrough>
    const Name* ancestor(std::size_t levels, SeeThrough&& seeThrough) const
    {
        for (std::size_t at = depth(); at-- > 1;) {
            const Name& name = m_names[at - 1];
            if (!seeThrough(name) && --levels == 0)
                return &name;
        }
        return nullptr;
    }
    // Whether an element of this name is open somewhere above the current one.
    template <class Other> bool inside(const Other& name) const
    {
        return !m_names.empty()
            && std::find(m_names.begin(), m_names.end() - 1, name) != m_names.end() - 1;
    }

private:
    bool above(std::size_t levels) const noexcept { return depth() > levels; }

    std::vector<Name> m_names;
};

// A subtree a handler passes over: the element it starts at, and everything inside it.
class SubtreeSkip {
public:
    // Skips the element open at depth (from 1) and all inside it; one skip at a time.
    void from(std::size_t depth) noexcept
    {
        if (!m_from)
            m_from = depth;
    }
    bool active() const noexcept { return m_from != 0; }
    // At the end of the element open at depth: whether it was part of the skip. The skip ends
    // with its first element.
    bool ends(std::size_t depth) noexcept
    {
        if (!m_from)
            return false;
        if (depth == m_from)
            m_from = 0;
        return true;
    }

private:
    std::size_t m_from = 0; // 0: nothing is skipped
};

// Fields in a story: each begins, may separate its code from its result, and ends; fields
// nest. What lies in any open field's code is not seen; a field's result is. A field without
// a result shows nothing, but for a MACROBUTTON, which shows its display text, and on the page
// for a phonetic guide, which shows its base text: the readers hand the code over (code()) so
// that end() can tell it.
class FieldNesting {
public:
    // Where what a field shows goes: into the document's text, as Word's text holds it, or onto
    // the page, as Word draws it.
    enum class Shown { InText, OnPage };

    void begin()
    {
        m_inResult.push_back(false);
        m_codes.emplace_back();
        m_targets.emplace_back();
        ++m_inCode;
    }
    void separate()
    {
        if (!m_inResult.empty() && !m_inResult.back()) {
            m_inResult.back() = true;
            m_targets.back() = hyperlinkTargetOf(m_codes.back());
            m_codes.back().clear();
            --m_inCode;
        }
    }
    // Text of the code of the innermost field, while it is in its code; kept to a bound.
    void code(std::string_view text)
    {
        if (m_inResult.empty() || m_inResult.back())
            return;
        std::string& code = m_codes.back();
        code.append(text.substr(0, kMaxCodeBytes - std::min(kMaxCodeBytes, code.size())));
    }
    // Ends the innermost field; returns what it shows in place of the result it lacks.
    std::string end(Shown where = Shown::InText)
    {
        m_endedTarget.clear();
        if (m_inResult.empty())
            return {};
        std::string shown;
        m_endedTarget = std::move(m_targets.back());
        if (!m_inResult.back()) {
            --m_inCode;
            if (m_inCode == 0) {
                shown = macroButtonText(m_codes.back());
                if (shown.empty() && where == Shown::OnPage)
                    shown = phoneticGuideBase(m_codes.back());
            }
        }
        m_inResult.pop_back();
        m_codes.pop_back();
        m_targets.pop_back();
        return shown;
    }
    // Where the field end() last ended links to, when it was a hyperlink with a result; the
    // reader tells it after the result.
    const std::string& endedLinkTarget() const noexcept { return m_endedTarget; }
    void reset()
    {
        m_inResult.clear();
        m_codes.clear();
        m_targets.clear();
        m_inCode = 0;
    }
    bool inCode() const noexcept { return m_inCode > 0; }

private:
    static constexpr std::size_t kMaxCodeBytes = 4096;

    // "MACROBUTTON NoMacro [Click here and type]" shows "[Click here and type]".
    static std::string macroButtonText(std::string_view code)
    {
        const auto word = [&code] {
            const std::size_t start = std::min(code.find_first_not_of(" \t"), code.size());
            code.remove_prefix(start);
            const std::size_t end = std::min(code.find_first_of(" \t"), code.size());
            const std::string_view found = code.substr(0, end);
            code.remove_prefix(end);
            return found;
        };
        const std::string_view name = word();
        if (name.size() != 11)
            return {};
        for (std::size_t i = 0; i < name.size(); ++i)
            if ((name[i] | 0x20) != "macrobutton"[i])
                return {};
        word(); // the macro's name
        code.remove_prefix(std::min(code.find_first_not_of(" \t"), code.size()));
        while (!code.empty() && (code.back() == ' ' || code.back() == '\t'))
            code.remove_suffix(1);
        return std::string(code);
    }

    // Word keeps a phonetic guide as an equation that sets the guide over its base text:
    // "EQ \* jc2 \* hps11 \o\ad(\s\up 10(とうきょう),東京)" shows 東京, with とうきょう above
    // the line. The base is what the overstrike holds besides the raised guide.
    static std::string phoneticGuideBase(std::string_view code)
    {
        code.remove_prefix(std::min(code.find_first_not_of(" \t"), code.size()));
        if (code.size() < 3 || (code[0] | 0x20) != 'e' || (code[1] | 0x20) != 'q'
            || (code[2] != ' ' && code[2] != '\\'))
            return {};
        const auto isLetter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
        // The overstrike switch, \o, then its alignment switches (\ad, \ac, \al, \ar, \di).
        std::size_t at = 0;
        for (;; at += 2) {
            at = code.find("\\o", at);
            if (at == std::string_view::npos)
                return {};
            if (at + 2 >= code.size() || !isLetter(code[at + 2]))
                break;
        }
        at += 2;
        while (at < code.size() && (code[at] == ' ' || code[at] == '\\')) {
            if (code[at++] == '\\')
                while (at < code.size() && isLetter(code[at]))
                    ++at;
        }
        if (at >= code.size() || code[at] != '(')
            return {};
        // Its elements, separated by commas outside parentheses; "\," and the like are
        // characters of their element.
        std::string base;
        std::string element;
        int depth = 0;
        for (++at; at < code.size(); ++at) {
            const char c = code[at];
            if (c == '\\' && at + 1 < code.size()) {
                element += code.substr(at, 2);
                ++at;
                continue;
            }
            if (depth == 0 && (c == ',' || c == ')')) {
                const std::size_t start = std::min(element.find_first_not_of(' '), element.size());
                if (element.compare(start, 2, "\\s") != 0) // the guide is raised by \s\up
                    base += unescapedEquationText(element);
                element.clear();
                if (c == ')')
                    return base;
                continue;
            }
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            element += c;
        }
        return {}; // the equation is cut short
    }

    // An equation's text without the backslashes that make its commas, parentheses and
    // backslashes characters; nothing for text that holds a switch of its own.
    static std::string unescapedEquationText(std::string_view text)
    {
        std::string plain;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\\') {
                if (++at >= text.size()
                    || std::string_view(",()\\").find(text[at]) == std::string_view::npos)
                    return {};
            }
            plain += text[at];
        }
        return plain;
    }

    std::vector<bool> m_inResult; // one per open field, innermost last
    std::vector<std::string> m_codes; // of each open field, while in its code
    std::vector<std::string> m_targets; // of each open hyperlink, once in its result
    std::string m_endedTarget;
    int m_inCode = 0;
};

} // namespace lindenmoor
