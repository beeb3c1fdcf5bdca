// The one interface of both engines (the classic move choice and the deep search): a game in, a
// move out. Every front end asks its moves through it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "base/square.h"
#include "base/time_control.h"
#include "deep/deep_search.h"
#include "deep/time_manager.h"
#include "engine/game.h"

namespace zarvo {

// What a front end gives an engine for one move besides the game.
struct TThinkRequest {
  TMonotonicClock::time_point Start = TMonotonicClock::now();  // the move's clock runs from here
  // The move's budget by the time file's rule: the classic engine's one limit. None: the time
  // file of the classic engine's working folder, or an hour without one.
  std::optional<int64_t> BudgetMs;
  // The soft and hard limits of a search that deepens step by step (the time manager's plan).
  deep::TThinkingTime Time{1000, 1000};
  std::optional<int> MaxDepth;
  // Every finished iteration of a search that has them, as it ends.
  std::function<void(const deep::TIterationInfo&)> OnIteration;
  const std::atomic<bool>* Stop = nullptr;  // set by another thread: answer at once
};

class TEngine {
 public:
  virtual ~TEngine() = default;

  // A new game begins: what was learnt about the last one is forgotten.
  virtual void NewGame() {}

  // The move of the side to move, or nothing when the engine found none (the board is full, or
  // the search gave up): the caller then answers by its own fallback. A move may still be a
  // square the caller must refuse; front ends check it. `details`, when given, receives what a
  // search found (its depth, score, line and nodes); an engine without them leaves it alone.
  virtual std::optional<TSquare> Play(const TGame& game, const TThinkRequest& request,
                                      deep::TSearchResult* details = nullptr) = 0;
};

}  // namespace zarvo
