/*
 * Turns item template names and the contacts gathered in a duel into the line that tells its
 * outcome. OutcomeWords settles the win first, then the loss, then the draw, and asks ItemWord for
 * each item it names.
 */
#include "game/match/duel_words.h"

#include <utility>

namespace riderduel {

std::string ItemWord(const std::string& templateName) {
    // Longest prefix first: a cutlass is a sword, a buckler a shield, but each has its own word.
    static const std::pair<const char*, const char*> words[] = {
        {"Sword_Cutlass", "cutlass"},
        {"Dagger_Katana", "katana"},
        {"Sword", "sword"},
        {"Spear", "lance"},
        {"Axe", "axe"},
        {"ShieldHalf", "buckler"},
        {"Shield", "shield"},
        {"Carrot", "carrot"},
        {"Snake", "snake"},
        {"Log", "log"},
        {"ToiletPump", "toilet pump"},
    };
    // The first match wins, so a longer prefix must stand above the shorter one it starts with.
    // Searching from position 0 accepts a match at the start of the name only.
    for (const auto& [prefix, word] : words)
        if (templateName.rfind(prefix, 0) == 0) return word;
    return "weapon";
}

std::string OutcomeWords(bool won, bool draw, const DuelContacts& contacts) {
    if (won) return "You struck first";
    if (!draw) {
        if (!contacts.struck() || contacts.struckByPlayer) return "You were struck";
        return "Their " + ItemWord(contacts.strikingItem) + " reached you first";
    }
    if (!contacts.clashed()) return "Both missed \u2014 you passed too far apart";
    const std::string mine = ItemWord(contacts.playerClashItem);
    const std::string theirs = ItemWord(contacts.opponentClashItem);
    // Words are compared, not templates, so two different sword templates still give "Your swords
    // met and broke".
    if (mine == theirs) return "Your " + mine + "s met and broke";
    return "Your " + mine + " met their " + theirs + " and broke";
}

}  // namespace riderduel
