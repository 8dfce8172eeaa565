// Checked number conversion for everything read from files and the command line.
#pragma once
#include <cstdio>

// A decimal integer at the start of s (leading blanks skipped, as "%d" reads it) that fits lo..hi.
// 0 when there is none or it lies outside lo..hi; *end (if given) then points after the digits.
int num_scan_int(const char *s, long lo, long hi, int *out, const char **end = nullptr);
// A decimal fraction at the start of s, as "%f" reads it ("inf" too); 0 when there is none or it
// is out of the float range.
int num_scan_float(const char *s, float *out);

// The next number of the stream, read like fscanf "%d" / "%f" but refusing values that do not fit
// an int / a float. The characters after the number are left in the stream.
int num_read_int(FILE *f, int *out);
int num_read_float(FILE *f, float *out);
// For fields whose reader mends any value out of its range: every whole number of the stream is
// taken, one beyond the long long range held at that range's end.
int num_read_wide(FILE *f, long long *out);
