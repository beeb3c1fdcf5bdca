#include "match/decided_openings.h"

#include <algorithm>
#include <map>

namespace zarvo::match {
namespace {

// The points of a game's x engine: 2 for a win, 1 for a draw.
int PointsOfX(const TGameRecord& game) {
  return game.Outcome == TOutcome::XWins ? 2 : game.Outcome == TOutcome::Draw ? 1 : 0;
}

}  // namespace

void TPairTally::AddMatch(const std::vector<TGameRecord>& games) {
  std::map<int, const TGameRecord*> byNumber;
  for (const TGameRecord& game : games) {
    // A number seen twice leaves its pair unreadable: neither copy is trusted.
    const auto [it, added] = byNumber.emplace(game.Number, &game);
    if (!added) it->second = nullptr;
  }
  for (const auto& [number, game] : byNumber) {
    if (number % 2 == 0) {
      unpaired_ += !byNumber.contains(number - 1);  // else counted with the pair's first game
      continue;
    }
    const auto second = byNumber.find(number + 1);
    if (second == byNumber.end()) {
      unpaired_ += 1;
      continue;
    }
    const TGameRecord* partner = second->second;
    if (!game || !partner || game->Opening != partner->Opening ||
        game->XEngine != partner->OEngine || game->OEngine != partner->XEngine ||
        game->XEngine == game->OEngine) {
      unpaired_ += 2;
      continue;
    }
    // The first game's x engine against its o engine over both games.
    const int first = PointsOfX(*game) + (2 - PointsOfX(*partner));
    const auto& stones = game->Opening;  // clang 14 cannot capture a structured binding
    auto entry = std::find_if(openings_.begin(), openings_.end(),
                              [&](const TOpeningPairs& o) { return o.Stones == stones; });
    if (entry == openings_.end()) entry = openings_.insert(entry, {.Stones = stones});
    entry->Pairs += 1;
    entry->Decided += first != 2;
  }
}

int TPairTally::Pairs() const {
  int pairs = 0;
  for (const TOpeningPairs& opening : openings_) pairs += opening.Pairs;
  return pairs;
}

int TPairTally::Decided() const {
  int decided = 0;
  for (const TOpeningPairs& opening : openings_) decided += opening.Decided;
  return decided;
}

std::vector<TOpeningPairs> DecidedOpenings(const TPairTally& tally, int minPairs,
                                           int minDecidedPercent) {
  std::vector<TOpeningPairs> kept;
  for (const TOpeningPairs& opening : tally.Openings())
    if (opening.Pairs >= minPairs && 100 * opening.Decided >= minDecidedPercent * opening.Pairs)
      kept.push_back(opening);
  return kept;
}

}  // namespace zarvo::match
