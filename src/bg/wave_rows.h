// The wave's row loops: the stroke put onto a row of w0 (the larger of each pair of bytes) and the
// fade (v * 125 >> 7, into w0 and the shown row), as this machine runs them (sixteen bytes at a
// time where there are vector registers) and in the plain forms the handheld runs. Both are here
// so that tests on every machine can hold one to the other.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

[[maybe_unused]] static void max_row_plain(unsigned char *row, const unsigned char *s, int n) {
    for (int i = 0; i < n; i++) row[i] = std::max(row[i], s[i]);
}

// Four bytes in a word at a time where both rows are word-aligned, as the game's wells are: two
// bytes in each 16-bit half, where v * 125 < 2^15 cannot carry into the other half.
typedef uint32_t __attribute__((may_alias)) Word;

[[maybe_unused]] static void fade_row_plain(unsigned char *row, unsigned char *shown, int n) {
    int i = 0;
    if ((((uintptr_t)row | (uintptr_t)shown) & 3) == 0) {
        constexpr uint32_t kLow = 0x00FF00FF;
        for (; i + 4 <= n; i += 4) {
            const uint32_t v = *reinterpret_cast<Word *>(row + i);
            const uint32_t even = ((v & kLow) * 125 >> 7) & kLow, odd = ((v >> 8 & kLow) * 125 >> 7) & kLow;
            *reinterpret_cast<Word *>(row + i) = *reinterpret_cast<Word *>(shown + i) = even | odd << 8;
        }
    }
    for (; i < n; i++) shown[i] = row[i] = (unsigned char)(row[i] * 125 >> 7);
}

#if defined(__SSE2__) || defined(__ARM_NEON)
typedef unsigned char Bytes16 __attribute__((vector_size(16)));
typedef unsigned short Lanes8 __attribute__((vector_size(16)));

// row[0..n) = max(row, s) sixteen bytes at a time; a short last piece overlaps the one before,
// which changes nothing since the maximum of a maximum is the same maximum.
[[maybe_unused]] static void max_row(unsigned char *row, const unsigned char *s, int n) {
    if (n < 16) {
        for (int i = 0; i < n; i++) row[i] = std::max(row[i], s[i]);
        return;
    }
    auto max16 = [&](int i) {
        Bytes16 a, b;
        memcpy(&a, row + i, 16);
        memcpy(&b, s + i, 16);
        a = a > b ? a : b;
        memcpy(row + i, &a, 16);
    };
    int i = 0;
    for (; i + 16 <= n; i += 16) max16(i);
    if (i < n) max16(n - 16);
}

// v * 125 >> 7 on sixteen bytes: even and odd bytes in 16-bit lanes, where v * 125 < 2^15.
[[maybe_unused]] static void fade_row(unsigned char *row, unsigned char *shown, int n) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        Lanes8 v;
        memcpy(&v, row + i, 16);
        const Lanes8 even = (v & 0xFF) * 125 >> 7, odd = (v >> 8) * 125 >> 7;
        v = even | odd << 8;
        memcpy(row + i, &v, 16);
        memcpy(shown + i, &v, 16);
    }
    for (; i < n; i++) shown[i] = row[i] = (unsigned char)(row[i] * 125 >> 7);
}
#else
[[maybe_unused]] static void max_row(unsigned char *row, const unsigned char *s, int n) { max_row_plain(row, s, n); }
[[maybe_unused]] static void fade_row(unsigned char *row, unsigned char *shown, int n) {
    fade_row_plain(row, shown, n);
}
#endif
