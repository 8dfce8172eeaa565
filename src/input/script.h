// Scripted play: a player's keys and pads read from a file by turn, on a clock that runs the turns
// back to back, with pictures of the screen taken at named turns.
#pragma once

// Reads a script, replacing any read before; 0 after one line naming the file (and the line) that
// cannot be used.
int script_load(const char *path);
// Plays the script from now on: the clock runs turns back to back and never sleeps, and the
// pictures are written into shots_dir. The script's turns count from here, across every screen.
// The program ends after the script's last line.
void script_start(const char *shots_dir);
// Back to the real clock, with no script.
void script_stop(void);
int script_running(void);
// The seed the script's "seed" line gave (1), or 0 when it has none.
int script_seed(unsigned *seed);

// One input of the script, due now, as the keyboard hands it on.
enum ScriptInputKind { script_key, script_pad };
struct ScriptInput {
    int kind;
    int key, modifiers, pressed;    // script_key: modifiers from the script's held Shift, Ctrl and Alt
    int pad, input, index, value;   // script_pad: as pad_translate takes them (input a PadInput)
};
// The next input due at the clock's turn, if any (1). Pictures, late turns and the end come along the
// way, in the script's order.
int script_take(ScriptInput *in);
