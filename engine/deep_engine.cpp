#include "engine/deep_engine.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "deep/patterns.h"
#include "deep/time_manager.h"
#include "deep/transposition.h"

namespace zarvo {

int UsableThreads(int64_t wanted) {
  const auto cores = static_cast<int64_t>(std::thread::hardware_concurrency());
  const int64_t most = std::min<int64_t>(deep::TDeepSearch::kMaxThreads, cores > 0 ? cores : 1);
  return static_cast<int>(std::clamp<int64_t>(wanted, 1, most));
}

deep::TDeepBoard DeepBoardOf(const TGame& game) {
  deep::TDeepBoard board(game.Width(), game.Height(), game.Rule());
  for (const TGameMove& move : game.Moves())
    board.Place(deep::SquareAt(move.Square.X, move.Square.Y), move.Side == TSide::X ? 0 : 1);
  board.SetSideToMove(game.ToMove() == TSide::X ? 0 : 1);
  return board;
}

void TDeepEngine::NewGame() {
  deep::TPatternTables::For(deep::TRule::Freestyle);
  deep::TPatternTables::For(deep::TRule::ExactlyFive);
  deep::TPatternTables::For(deep::TRule::Renju);
  search_->SetTableBytes(tableBytes_);
  search_->SetThreads(threads_);
  search_->Clear();
  search_->PopulateTable();
}

std::optional<TSquare> TDeepEngine::Play(const TGame& game, const TThinkRequest& request,
                                         deep::TSearchResult* details) {
  if (game.Full()) return std::nullopt;
  // The board is large for a stack; one per move on the heap costs nothing that matters.
  const auto board = std::make_unique<deep::TDeepBoard>(DeepBoardOf(game));
  // A size set since the last move takes effect inside this move's time, which counts from the
  // request's start: fresh pages cost nothing until the search touches them.
  search_->SetTableBytes(tableBytes_);
  search_->SetThreads(threads_);
  deep::TSearchLimits limits;
  limits.Start = request.Start;
  limits.SoftMs = request.Time.SoftMs;
  limits.HardMs = request.Time.HardMs;
  limits.Stop = request.Stop;
  if (request.MaxDepth) limits.MaxDepth = std::clamp(*request.MaxDepth, 1, deep::kMaxSearchDepth);
  deep::TSearchResult result = search_->Think(*board, limits, request.OnIteration);
  if (result.Move == deep::kNoSquare || !board->IsEmpty(result.Move)) return std::nullopt;
  const TSquare move{deep::SquareX(result.Move), deep::SquareY(result.Move)};
  if (details) *details = std::move(result);
  return move;
}

std::optional<TSquare> DeepMoveForFiles(int64_t timeFileBudgetMs, const TGame& game,
                                        TMonotonicClock::time_point start) {
  TThinkRequest request;
  request.Start = start;
  request.Time = deep::PlanThinkingTime(deep::ProcessMoveSettings(timeFileBudgetMs));
  // A process per move: a table no larger than this one search can fill.
  TDeepEngine engine(deep::TableBytesForTime(request.Time.HardMs));
  return engine.Play(game, request);
}

bool DeepSearchRequested(const char* environmentValue) {
  return environmentValue != nullptr && std::strcmp(environmentValue, "deep") == 0;
}

}  // namespace zarvo
