// Short printable names of key symbols, shown on the key redefinition screen.
#include <array>
#include <cstdio>
#include <cstring>
#include "input/keyboard.h"

struct KeyName {
    int key;
    const char *name;
};

// Keys named by their own character.
static const char char_keys[] = "0123456789abcdefghijklmnopqrstuvwxyz',-./;=[\\]`";

static constexpr std::array<KeyName, 58> named_keys = {{
    {8, "bspace"},         {9, "tab"},           {13, "return"},       {27, "escape"},
    {32, "space"},         {127, "del"},         {256, "keypad 0"},    {257, "keypad 1"},
    {258, "keypad 2"},     {259, "keypad 3"},    {260, "keypad 4"},    {261, "keypad 5"},
    {262, "keypad 6"},     {263, "keypad 7"},    {264, "keypad 8"},    {265, "keypad 9"},
    {266, "keypad ."},     {267, "keypad /"},    {268, "keypad *"},    {269, "keypad -"},
    {270, "keypad +"},     {271, "keypad return"}, {273, "up arrow"},  {274, "down arrow"},
    {275, "right arrow"},  {276, "left arrow"},  {277, "ins"},         {278, "home"},
    {279, "end"},          {280, "pageup"},      {281, "pagedown"},    {282, "f1"},
    {283, "f2"},           {284, "f3"},          {285, "f4"},          {286, "f5"},
    {287, "f6"},           {288, "f7"},          {289, "f8"},          {290, "f9"},
    {291, "f10"},          {292, "f11"},         {293, "f12"},         {300, "num lock"},
    {301, "caps lock"},    {302, "scroll lock"}, {303, "right shft"},  {304, "left shft"},
    {305, "right ctrl"},   {306, "left ctrl"},   {307, "ralt"},        {308, "left alt"},
    {311, "left OS key"},  {312, "right OS key"}, {316, "prnscr"},     {317, "sysreq"},
    {318, "break"},        {319, "menu key"},
}};

void key_2_str(int key, char *text) {
    if (key > 0 && key < 128 && std::strchr(char_keys, key)) {
        text[0] = (char)key;
        text[1] = 0;
        return;
    }
    for (const KeyName &k : named_keys) {
        if (k.key == key) {
            std::strcpy(text, k.name);
            return;
        }
    }
    std::snprintf(text, 21, "unknown(%d)", key);
}
