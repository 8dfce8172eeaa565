// Main menu, intro, options, key redefinition, pause menu and high-score table.
#include "menus/menus.h"

HighScore topscore[5];
int turnssincekey;

void menu(void) {}
void menu_draw(int) {}
void intro(void) {}
void options(void) {}
void options_draw(int) {}
void redefinekeys(int) {}
void rdks_draw(int, int) {}
void redefinekey(int *) {}
void rdk_draw(void) {}
void pause_menu(void) {}
void pause_menu_draw(int) {}
void topscores_default(void) {}
void topten_load(void) {}
void topten_save(void) {}
int topten_update(int) { return 0; }
void topten(void) {}
void topten_draw(int) {}
