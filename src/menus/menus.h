// Menus: main menu, intro, options, key redefinition, pause menu and the high-score table.
#pragma once
#include <cstdint>

struct HighScore {
    char name[40];
    int32_t score;
};

extern HighScore topscore[5];
extern int turnssincekey;

void menu(void);
void menu_draw(int selection);
void intro(void);

void options(void);
void options_draw(int selection);
void redefinekeys(int p);
void rdks_draw(int selection, int p);
void redefinekey(int *slot);
void rdk_draw(void);

void pause_menu(void);
void pause_menu_draw(int selection);

void topscores_default(void);
void topten_load(void);
void topten_save(void);
int topten_update(int score);
void topten(void);
void topten_draw(int e);
