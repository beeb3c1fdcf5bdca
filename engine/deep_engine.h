// The deep search behind the engine interface. It keeps its transposition table from one move to
// the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/time_control.h"
#include "deep/deep_search.h"
#include "engine/engine.h"
#include "engine/game.h"

namespace zarvo {

// The threads the deep search is given for `wanted`: at least one, at most the machine's cores
// (more only take time from each other).
int UsableThreads(int64_t wanted);

class TDeepEngine : public TEngine {
 public:
  explicit TDeepEngine(std::size_t tableBytes = kDefaultTableBytes)
      : search_(std::make_unique<deep::TDeepSearch>(tableBytes)), tableBytes_(tableBytes) {}

  static constexpr std::size_t kDefaultTableBytes = std::size_t{64} << 20;

  // The table's size from the next game or move on. Only recorded here: a manager may set it
  // between two commands that are timed, and the table is made anew only when its size changes.
  void SetTableBytes(std::size_t bytes) { tableBytes_ = bytes; }
  // The table in use.
  std::size_t TableBytes() const { return search_->TableBytes(); }
  // The threads that search a move, from the next move on (1 to TDeepSearch::kMaxThreads).
  void SetThreads(int count) { threads_ = count; }
  int Threads() const { return search_->Threads(); }
  int TableAllocations() const { return search_->TableAllocations(); }
  // A new game: an empty table of the size last set, its pages supplied by the system now, and
  // the line tables of every rule built (once per process; the rule may come after the game
  // starts), so no move pays for them.
  void NewGame() override;

  // The move for the game's side to move on its board and by its rule, within the request's soft
  // and hard limits (its budget is not read); nothing when the board has no empty square.
  std::optional<TSquare> Play(const TGame& game, const TThinkRequest& request,
                              deep::TSearchResult* details = nullptr) override;

 private:
  std::unique_ptr<deep::TDeepSearch> search_;  // large: move lists and tables for every ply
  std::size_t tableBytes_;                     // for the table from the next game or move on
  int threads_ = 1;                            // for the next move on
};

// The deep search's board for a game: its stones placed in the order they were played.
deep::TDeepBoard DeepBoardOf(const TGame& game);

// Zarvo2 with the deep search: the move for the game its exchange files gave, within the time
// file's budget (the time manager's rule for a process per move) from `start` (the process's
// start: the manager's clock runs from there), or nothing when no move was found.
std::optional<TSquare> DeepMoveForFiles(int64_t timeFileBudgetMs, const TGame& game,
                                        TMonotonicClock::time_point start);

// Whether ZARVO_SEARCH asks Zarvo2 for the deep search ("deep"); anything else keeps the classic.
bool DeepSearchRequested(const char* environmentValue);

}  // namespace zarvo
