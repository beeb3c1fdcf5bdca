// Openings that tell close builds apart: from the records of matches between them, the openings
// whose game pairs were most often won twice by the same engine. Between two near-equal builds
// most pairs split (each side wins with the colour the opening favours), and a split pair says
// nothing about which build is stronger; a suite of the openings that decide more pairs makes a
// test of the same games sharper.
#pragma once

#include <vector>

#include "match/game_record.h"
#include "match/openings.h"

namespace zarvo::match {

// One opening's pairs over every match tallied.
struct TOpeningPairs {
  TOpening Stones;
  int Pairs = 0;
  int Decided = 0;  // pairs in which one engine scored more than the other
};

class TPairTally {
 public:
  // Adds one match's finished games (any order, any subset). Games 2k + 1 and 2k + 2 are a pair
  // when both are there, start from the same opening and have the same two engines with the
  // colours swapped, as 'zarvo match' plays them; any other game is counted as unpaired.
  void AddMatch(const std::vector<TGameRecord>& games);

  // Every opening seen, in the order first seen.
  const std::vector<TOpeningPairs>& Openings() const { return openings_; }
  int Pairs() const;
  int Decided() const;
  int UnpairedGames() const { return unpaired_; }

 private:
  std::vector<TOpeningPairs> openings_;
  int unpaired_ = 0;
};

// The openings with at least minPairs pairs of which at least minDecidedPercent % were decided,
// in the tally's order.
std::vector<TOpeningPairs> DecidedOpenings(const TPairTally& tally, int minPairs,
                                           int minDecidedPercent);

}  // namespace zarvo::match
