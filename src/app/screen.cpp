// Loading of the display, pictures, palette, block sets and fonts; block animations.
#include "app/app.h"

BlockAnim *piece;
unsigned char *mypal;
uint16_t mypalx[256];

int screen_init(void) { return 0; }
void screen_setpal(void) {}
void pieces_anim_update(void) {}
void pieces_checkfnum(void) {}
