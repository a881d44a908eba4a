#pragma once
// What decided a duel, gathered from the contacts as they happen, and the outcome line that says
// it in the player's words. The contacts are the ones the items' triggers count: the first
// strike on a rider and the first meeting of the two riders' items.
#include <string>

namespace riderduel {

struct DuelContacts {
    // The first counted strike: which side struck and with which item (its template name,
    // e.g. "Spear_01"); empty while nobody was struck.
    std::string strikingItem;
    bool struckByPlayer = false;
    // The first meeting of the two riders' items (template names); empty while none met.
    std::string playerClashItem, opponentClashItem;

    bool struck() const { return !strikingItem.empty(); }
    bool clashed() const { return !playerClashItem.empty(); }
};

// The word a player uses for an item, from its template name: "Spear_01" -> "lance",
// "Sword_Cutlass_01" -> "cutlass", "Shield_Knight_01" -> "shield"; an unknown one -> "weapon".
std::string ItemWord(const std::string& templateName);

// The outcome line of a finished duel: the win, a loss (who reached whom with what), or a draw
// (the items met and broke, or nothing touched: the riders passed out of each other's reach).
std::string OutcomeWords(bool won, bool draw, const DuelContacts& contacts);

}  // namespace riderduel
