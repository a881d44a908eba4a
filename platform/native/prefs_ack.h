#pragma once
// A store that reports every change it has made durable, for the game's kill test
// (tools/game_kill): once the store under it has taken a change, one line goes to a file
// descriptor before the call returns to the game, and with `stopAfterEach` the process stops
// itself (SIGSTOP) until the tester lets it go on or kills it, so a kill can land exactly
// between two writes. Lines, with keys and texts in hex:
//   W <key> i <integer>      W <key> s <text>      D <key>      A (every value deleted)
// Only the test tool turns it on (RD_PREFS_ACK_FD, RD_PREFS_ACK_STOP); a game run never does.
#include <memory>

#include "engine/prefs/prefs_backend.h"

namespace rd {

std::unique_ptr<PrefsBackend> AcknowledgingStore(std::unique_ptr<PrefsBackend> store, int fd,
                                                 bool stopAfterEach);

}  // namespace rd
