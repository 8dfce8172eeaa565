// Checked number conversion: strtol/strtof with range and end checks.
#include "util/numread.h"
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

static constexpr int token_max = 64;  // longer numbers are out of range anyway

int num_scan_int(const char *s, long lo, long hi, int *out, const char **end) {
    while (isspace((unsigned char)*s)) s++;
    const char *digits = s + (*s == '+' || *s == '-');
    if (!isdigit((unsigned char)*digits)) return 0;
    char *stop = nullptr;
    errno = 0;
    const long v = strtol(s, &stop, 10);
    if (end) *end = stop;
    if (errno == ERANGE || v < lo || v > hi || v < INT_MIN || v > INT_MAX) return 0;
    *out = (int)v;
    return 1;
}

int num_scan_float(const char *s, float *out) {
    while (isspace((unsigned char)*s)) s++;
    char *stop = nullptr;
    errno = 0;
    const float v = strtof(s, &stop);
    if (stop == s || errno == ERANGE) return 0;  // a written "inf" is read; the caller's range decides
    *out = v;
    return 1;
}

// Skips blanks, then takes the longest run of characters from `chars` (at most token_max; a longer
// run is taken whole but marked too long by an empty token).
static void read_token(FILE *f, const char *chars, char *tok) {
    int c;
    while ((c = getc(f)) != EOF && isspace(c)) {
    }
    int n = 0;
    bool too_long = false;
    for (; c != EOF && c != 0 && strchr(chars, c); c = getc(f)) {
        if (n < token_max)
            tok[n++] = (char)c;
        else
            too_long = true;
    }
    if (c != EOF) ungetc(c, f);
    tok[too_long ? 0 : n] = 0;
}

int num_read_int(FILE *f, int *out) {
    char tok[token_max + 1];
    read_token(f, "+-0123456789", tok);
    const char *end = nullptr;
    return num_scan_int(tok, INT_MIN, INT_MAX, out, &end) && *end == 0;
}

int num_read_float(FILE *f, float *out) {
    char tok[token_max + 1];
    read_token(f, "+-.0123456789eEinfatyINFATY", tok);
    return num_scan_float(tok, out);
}

int num_read_wide(FILE *f, long long *out) {
    char tok[token_max + 1];
    read_token(f, "+-0123456789", tok);
    const char *digits = tok + (tok[0] == '+' || tok[0] == '-');
    if (!isdigit((unsigned char)*digits)) return 0;
    char *stop = nullptr;
    const long long v = strtoll(tok, &stop, 10);  // ERANGE gives LLONG_MIN or LLONG_MAX
    if (*stop != 0) return 0;
    *out = v;
    return 1;
}
