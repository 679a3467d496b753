/*
 * Shared helpers for the benchmarks. secondsOf times a callable on the steady clock, and median
 * and percentile sort their own copies of the samples. heapInUse reads the allocator's count of
 * bytes in use through mallinfo2, and sampleResults builds repeatable result lines. printRow and
 * fixed format the report table's rows and numbers.
 */
#pragma once

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace lindenmoor::bench {

inline double secondsOf(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // With 3 values this takes the middle one, values[1]; with 4 it averages values[1] and
    // values[2].
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    // The index is truncated, not rounded: p = 0.9 with 11 values gives index 9, and with 10
    // values 8.1 becomes 8.
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Bytes the allocator has handed out and not had back.
inline std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A million lines the way extraction makes them: paths and sentences, about a quarter of
// them repeated, so the duplicate test both accepts and refuses.
inline std::vector<std::string> sampleResults(std::size_t count)
{
    static const char* const words[] = {"quarterly", "figures", "invoice", "total", "customer",
        "harbour", "delivery", "linden", "report", "summary"};
    // With count 4, distinct is 3: indices 0 to 3 give n = 0, 2, 1, 0. Index i and i + distinct
    // always share n, and the text depends only on n, so the last quarter repeats earlier lines.
    const std::size_t distinct = count * 3 / 4;
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = (i * 7919) % distinct;
        std::string text = "Line " + std::to_string(n) + ": the ";
        for (std::size_t w = 0; w < 5; ++w)
            text.append(words[(n >> w) % 10]).append(" ");
        text.append("of document ").append(std::to_string(n % 977));
        texts.push_back(std::move(text));
    }
    return texts;
}

inline void printRow(const char* what, const std::string& value, const std::string& note = {})
{
    std::printf("| %-46s | %14s | %-34s |\n", what, value.c_str(), note.c_str());
}

inline std::string fixed(double value, int decimals, const char* unit)
{
    char text[64];
    // The precision is passed through %.*f, so fixed(1.2345, 2, "s") gives "1.23 s".
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

} // namespace lindenmoor::bench
