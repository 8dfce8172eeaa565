// The player's second settings file: one "name value" line for each setting that the nine-line
// configuration does not hold (pads, window scale, volume, key repeat, focus pause, computer strength).
#pragma once

// Reads the file at path and remembers the path for saving; a missing or unreadable file leaves every
// setting at its default. A null path forgets the file: nothing is read or saved.
void settings_file_load(const char *path);

// Under the save lock: re-reads the file, applies the settings changed in this run, keeps every other
// line (also lines this version does not know) and writes it atomically. Nothing is written when no
// setting changed. 0 when the save failed.
int settings_file_save(void);

// The setting's value, or fallback when it is missing, not a whole number, or outside lo..hi.
int settings_file_get_int(const char *name, int fallback, int lo, int hi);
void settings_file_set_int(const char *name, int value);

