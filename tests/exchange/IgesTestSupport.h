// A small IGES writer for the reader's tests: S, G, D, P and T records from entry lists.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One entry: its parameters after the type, where "@k" names entry k of the list.
struct IgesTestEntry {
    int type = 0;
    std::string params; // e.g. "0.,0.,0.,10.,0.,0."
    int form = 0;
    int level = 0;
    int color = 0;
    int matrix = -1; // entry index of a 124, or -1
    int use = 0;     // the status's use flag
};

// The file with the entries laid out in the given order (order[i] = list index written i-th).
inline std::string IgesText(const std::vector<IgesTestEntry>& list, std::vector<int> order = {},
                            const char* eol = "\n")
{
    if (order.empty())
        for (size_t i = 0; i < list.size(); ++i)
            order.push_back(int(i));
    std::vector<int> seqOf(list.size(), 0);
    for (size_t i = 0; i < order.size(); ++i)
        seqOf[size_t(order[i])] = int(2 * i + 1);
    auto record = [eol](std::string text, char section, int seq) {
        text.resize(72, ' ');
        char tail[16];
        std::snprintf(tail, sizeof tail, "%c%7d", section, seq);
        return text + tail + eol;
    };
    std::string out = record("Testdatei", 'S', 1) + record("1H,,1H;;", 'G', 1);
    std::vector<std::string> pLines;
    std::vector<int> pStart, pCount;
    for (size_t i = 0; i < order.size(); ++i) {
        const IgesTestEntry& e = list[size_t(order[i])];
        std::string text = std::to_string(e.type) + ",";
        for (size_t k = 0; k < e.params.size(); ++k) {
            if (e.params[k] == '@') {
                size_t end = k + 1;
                while (end < e.params.size() && isdigit((unsigned char)e.params[end]))
                    ++end;
                text += std::to_string(seqOf[std::stoul(e.params.substr(k + 1, end - k - 1))]);
                k = end - 1;
            } else {
                text += e.params[k];
            }
        }
        text += ";";
        pStart.push_back(int(pLines.size()) + 1);
        int n = 0;
        for (size_t at = 0; at < text.size(); at += 64, ++n) {
            std::string piece = text.substr(at, 64);
            piece.resize(64, ' ');
            char ptr[16];
            std::snprintf(ptr, sizeof ptr, "%8d", int(2 * i + 1));
            pLines.push_back(piece + ptr);
        }
        pCount.push_back(n);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const IgesTestEntry& e = list[size_t(order[i])];
        const int matrix = e.matrix >= 0 ? seqOf[size_t(e.matrix)] : 0;
        char a[128], b[128];
        std::snprintf(a, sizeof a, "%8d%8d%8d%8d%8d%8d%8d%8d    %02d00", e.type, pStart[i], 0, 0,
                      e.level, 0, matrix, 0, e.use);
        std::snprintf(b, sizeof b, "%8d%8d%8d%8d%8d", e.type, 0, e.color, pCount[i], e.form);
        out += record(a, 'D', int(2 * i + 1)) + record(b, 'D', int(2 * i + 2));
    }
    for (size_t i = 0; i < pLines.size(); ++i)
        out += record(pLines[i], 'P', int(i + 1));
    char t[80];
    std::snprintf(t, sizeof t, "S%7dG%7dD%7dP%7d", 1, 1, int(2 * order.size()),
                  int(pLines.size()));
    out += record(t, 'T', 1);
    return out;
}

// The same entries with the list reversed on the file: users before what they reference.
inline std::string IgesReversed(const std::vector<IgesTestEntry>& list)
{
    std::vector<int> order;
    for (size_t i = list.size(); i-- > 0;)
        order.push_back(int(i));
    return IgesText(list, order);
}
