#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace lindenmoor {

// One --glob or --exclude pattern, matched against a path relative to the folder scanned, its
// components separated by "/" ("2024/reports/q1.docx").
//
// "*" matches any run of characters but "/", "?" any one character but "/" (a byte that starts
// no UTF-8 character counts as one, so Latin-1 names match too), "[abc]", "[a-z]", "[!a-z]" or
// "[^a-z]" one character of a class ("]" first in it is itself), and "\x" x itself. "**" as a
// whole component matches across folders: "**/x.docx" at any depth, "a/**/b" also "a/b",
// "reports/**" everything below reports; elsewhere it is "*". Case counts, as in file names.
// A pattern without "/" matches the last component at any depth; one with "/" is matched from
// the folder scanned, a leading "/" changing nothing. A trailing "/" matches folders only.
//
// The pattern is compiled once and matched without backtracking, so that a match takes time
// in proportion to the pattern's length times the path's however many stars either holds.
class PathGlob {
public:
    // Throws Error naming the pattern when it is empty, ends in a lone "\", opens a class it
    // does not close or has a range backwards ("[z-a]").
    explicit PathGlob(std::string_view pattern);

    bool foldersOnly() const noexcept { return m_foldersOnly; }

    // Whether path matches: of a file, or of a folder when isFolder. With orAbove, also when a
    // folder that path lies in matches.
    bool matches(std::string_view path, bool isFolder, bool orAbove) const;

private:
    // One step of the compiled pattern.
    struct Token {
        enum class Kind : unsigned char {
            Character, // value
            AnyCharacter, // "?"
            Class, // a character in ranges, or when negated one outside them
            WithinComponent, // "*": any run without "/"
            Across, // "**": any run
            FoldersOrNone, // "**/": the two tokens after it ("**" and "/"), or nothing
        };
        Kind kind;
        char32_t value = 0;
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges = {};
    };
    class Matcher;

    std::vector<Token> m_tokens;
    bool m_anchored = false; // matched from the folder scanned, not against the last component
    bool m_foldersOnly = false;
};

// Which files and folders a folder scan takes, by their paths relative to the folder scanned:
// the --glob and --exclude patterns. With neither, everything.
class PathGlobs {
public:
    PathGlobs() = default;

    // With includes, a file is taken only when one matches it; one that matches folders only
    // ("drafts/") takes the files below them. Throws as PathGlob does.
    void include(std::string_view pattern);
    // A file or folder that an exclude matches, or that lies in a folder one matches, is left
    // out, and a folder left out is not entered. Excludes win over includes.
    void exclude(std::string_view pattern);

    bool empty() const noexcept { return m_includes.empty() && m_excludes.empty(); }

    // relativePath: of a file, such as "2024/q1.docx".
    bool takesFile(std::string_view relativePath) const;
    // relativePath: of a folder below the one scanned, such as "2024/drafts". Only excludes
    // keep a folder from being entered: a file below it may match an include.
    bool entersFolder(std::string_view relativePath) const;

private:
    std::vector<PathGlob> m_includes;
    std::vector<PathGlob> m_excludes;
};

} // namespace lindenmoor
