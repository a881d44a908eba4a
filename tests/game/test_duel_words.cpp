// The outcome line of a finished duel, from the contacts the match recorded.
#include <gtest/gtest.h>

#include "game/match/duel_words.h"

namespace riderduel {
namespace {

// Each case hands its flags and contacts straight to OutcomeWords and compares the whole line, so
// a changed word fails here without a duel being run.
TEST(DuelWords, OutcomeLineSaysWhatTheContactsWere) {
    // `what` labels the failure trace. The contacts are filled by position: the item that struck,
    // a flag that is true in the winning row, then the two items that met, the player's first.
    struct Case {
        const char* what;
        bool won, draw;
        DuelContacts contacts;
        const char* line;
    };
    // A strike outranks a clash: with Axe_Ornate_02 striking after Sword_01 met Log, the line
    // names just the axe. Sword_01 and Sword_Straight_01 share one word and so merge into "Your
    // swords", while Frying_Pan matches no kind and falls back to "weapon".
    const Case cases[] = {
        {"a win", true, false, {"Sword_01", true, "", ""}, "You struck first"},
        {"struck by a lance",
         false,
         false,
         {"Spear_02(Clone)", false, "", ""},
         "Their lance reached you first"},
        {"struck by a cutlass, not a sword",
         false,
         false,
         {"Sword_Cutlass_01", false, "", ""},
         "Their cutlass reached you first"},
        {"struck after the items met",
         false,
         false,
         {"Axe_Ornate_02", false, "Sword_01", "Log"},
         "Their axe reached you first"},
        {"a loss with no strike noted", false, false, {}, "You were struck"},
        {"a draw without contact", false, true, {}, "Both missed \u2014 you passed too far apart"},
        {"two swords met",
         false,
         true,
         {"", false, "Sword_01", "Sword_Straight_01"},
         "Your swords met and broke"},
        {"a sword on a shield",
         false,
         true,
         {"", false, "Sword_01", "Shield_Knight_01"},
         "Your sword met their shield and broke"},
        {"an item of no known kind",
         false,
         true,
         {"", false, "Frying_Pan", "ToiletPump"},
         "Your weapon met their toilet pump and broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OutcomeWords(c.won, c.draw, c.contacts), c.line);
    }
}

TEST(DuelWords, EveryItemOfTheCatalogueHasItsOwnWord) {
    // Some names hold more than one kind: Sword_Cutlass_01 must give cutlass, not sword, and
    // ShieldHalf_02 buckler, not shield, so the narrower kind has to win.
    const std::pair<const char*, const char*> items[] = {
        {"Axe_Crystal_01", "axe"},
        {"Dagger_Katana_01", "katana"},
        {"Spear_Ornate_01", "lance"},
        {"Sword_01", "sword"},
        {"Sword_Cutlass_01", "cutlass"},
        {"Carrot", "carrot"},
        {"Snake", "snake"},
        {"Log", "log"},
        {"ToiletPump", "toilet pump"},
        {"ShieldHalf_02", "buckler"},
        {"Shield_Viking_01", "shield"},
    };
    for (const auto& [name, word] : items) EXPECT_EQ(ItemWord(name), word) << name;
}

}  // namespace
}  // namespace riderduel
