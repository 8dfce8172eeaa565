// Printable names of key symbols.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <string>
#include "input/keyboard.h"

namespace {

std::string name_of(int key) {
    char text[32];
    std::memset(text, 'X', sizeof text);
    key_2_str(key, text);
    EXPECT_LT(std::strlen(text), 21u) << key;
    return text;
}

// Every named key, written out as the player sees it.
std::map<int, std::string> expected_names() {
    std::map<int, std::string> m = {
        {8, "bspace"},        {9, "tab"},           {13, "return"},       {27, "escape"},
        {32, "space"},        {127, "del"},         {266, "keypad ."},    {267, "keypad /"},
        {268, "keypad *"},    {269, "keypad -"},    {270, "keypad +"},    {271, "keypad return"},
        {273, "up arrow"},    {274, "down arrow"},  {275, "right arrow"}, {276, "left arrow"},
        {277, "ins"},         {278, "home"},        {279, "end"},         {280, "pageup"},
        {281, "pagedown"},    {300, "num lock"},    {301, "caps lock"},   {302, "scroll lock"},
        {303, "right shft"},  {304, "left shft"},   {305, "right ctrl"},  {306, "left ctrl"},
        {307, "ralt"},        {308, "left alt"},    {311, "left OS key"}, {312, "right OS key"},
        {316, "prnscr"},      {317, "sysreq"},      {318, "break"},       {319, "menu key"},
        {39, "'"},  {44, ","},  {45, "-"},  {46, "."},  {47, "/"},  {59, ";"},
        {61, "="},  {91, "["},  {92, "\\"}, {93, "]"},  {96, "`"},
        {256, "keypad 0"}, {257, "keypad 1"}, {258, "keypad 2"}, {259, "keypad 3"}, {260, "keypad 4"},
        {261, "keypad 5"}, {262, "keypad 6"}, {263, "keypad 7"}, {264, "keypad 8"}, {265, "keypad 9"},
        {282, "f1"}, {283, "f2"},  {284, "f3"},  {285, "f4"},  {286, "f5"},  {287, "f6"},
        {288, "f7"}, {289, "f8"},  {290, "f9"},  {291, "f10"}, {292, "f11"}, {293, "f12"},
    };
    for (int k = '0'; k <= '9'; k++) m[k] = std::string(1, (char)k);
    for (int k = 'a'; k <= 'z'; k++) m[k] = std::string(1, (char)k);
    return m;
}

TEST(KeyNames, EveryKeySymbolHasItsNameOrUnknown) {
    const std::map<int, std::string> names = expected_names();
    ASSERT_EQ(names.size(), 105u);
    for (int k = -3; k <= 330; k++) {
        const auto it = names.find(k);
        const std::string want = it != names.end() ? it->second : "unknown(" + std::to_string(k) + ")";
        EXPECT_EQ(name_of(k), want) << k;
    }
}

TEST(KeyNames, UnlistedValuesAreUnknown) {
    const struct {
        int key;
        const char *name;
    } cases[] = {
        {19, "unknown(19)"},   {272, "unknown(272)"}, {0, "unknown(0)"},     {-1, "unknown(-1)"},
        {320, "unknown(320)"}, {65, "unknown(65)"},   {12, "unknown(12)"},   {309, "unknown(309)"},
        {160, "unknown(160)"}, {294, "unknown(294)"}, {-2147483647 - 1, "unknown(-2147483648)"},
    };
    for (const auto &c : cases) EXPECT_EQ(name_of(c.key), c.name);
}

}  // namespace
