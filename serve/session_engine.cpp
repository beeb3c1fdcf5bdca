/*
 * Answers a web board's think jobs with either the built-in deep search or an external engine
 * player, and shapes both answers into a TJobResult. Run sends move jobs to the external engine
 * when one was given, and sends everything else to RunBuiltIn. Each engine remembers the game id
 * it last started, so a job from another game calls NewGame before the position is rebuilt from
 * the job's stones. The external player is made on first use and dropped after any failed answer,
 * so the next job starts it afresh.
 */
#include "serve/session_engine.h"

#include <chrono>

#include "deep/time_manager.h"
#include "engine/game.h"
#include "match/game_rules.h"

namespace zarvo::serve {
namespace {

using namespace zarvo::match;

TSquare SquareOf(deep::TSquareIndex square) {
  return {deep::SquareX(square), deep::SquareY(square)};
}

TSearchInfo InfoOf(const deep::TIterationInfo& info) {
  TSearchInfo shown;
  shown.Depth = info.Depth;
  shown.Score = info.Score;
  // The count shown sums search and solver nodes, so the page sees all the work done.
  shown.Nodes = info.SearchNodes + info.SolverNodes;
  shown.ElapsedMs = info.ElapsedMs;
  for (const deep::TSquareIndex square : info.Line) shown.Line.push_back(SquareOf(square));
  return shown;
}

bool Failed(TAnswerKind kind) {
  // Only Move and Cancelled count as success; a cancelled job keeps the running player.
  return kind != TAnswerKind::Move && kind != TAnswerKind::Cancelled;
}

}  // namespace

TSessionEngine::TSessionEngine(std::optional<TEngineEntry> opponent, std::string opponentLabel,
                               std::filesystem::path scratch)
    : opponent_(std::move(opponent)),
      opponentLabel_(std::move(opponentLabel)),
      scratch_(std::move(scratch)) {}

TJobResult TSessionEngine::Run(const TThinkJob& job, const TProgress& progress) {
  if (job.Kind == TJobKind::Move && opponent_) return RunOpponent(job);
  return RunBuiltIn(job, progress);
}

TJobResult TSessionEngine::RunBuiltIn(const TThinkJob& job, const TProgress& progress) {
  const auto start = std::chrono::steady_clock::now();
  // The same id keeps the search's state from move to move; a new id clears it.
  if (job.GameId != deepGame_) {
    deep_.NewGame();
    deepGame_ = job.GameId;
  }
  // 1. The game: the stones in play order, x first.
  const TGame game = GameOfStones(job.Stones, job.Settings.BoardSize, job.Settings.BoardSize,
                                  RuleOf(job.Settings.ExactlyFive, false));

  // 2. The search, its iterations passed on.
  TThinkRequest request;
  request.Start = start;
  deep::TTimeSettings time;
  time.TurnMs = job.Settings.MoveTimeMs;
  time.StonesOnBoard = game.StoneCount();
  // The time plan depends on both the turn time and how many stones are already down.
  request.Time = deep::PlanThinkingTime(time);
  if (progress)
    request.OnIteration = [&progress](const deep::TIterationInfo& info) { progress(InfoOf(info)); };
  deep::TSearchResult found;
  const std::optional<TSquare> move = deep_.Play(game, request, &found);

  // 3. The answer as an engine's, with the search's last line.
  TJobResult result;
  result.Answer.ElapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
  if (!move) {
    result.Answer.Kind = TAnswerKind::NoAnswer;
    result.Answer.Detail = "no empty square";
    return result;
  }
  result.Answer.Square = *move;
  TSearchInfo info;
  info.Depth = found.Depth;
  info.Score = found.Score;
  info.Nodes = found.Nodes();
  info.ElapsedMs = found.ElapsedMs;
  for (const deep::TSquareIndex square : found.Line) info.Line.push_back(SquareOf(square));
  // If the search left no line, the line is just the move, so the page always has one square.
  if (info.Line.empty()) info.Line.push_back(*move);
  result.Search = std::move(info);
  return result;
}

TJobResult TSessionEngine::RunOpponent(const TThinkJob& job) {
  TJobResult result;
  try {
    if (!player_) {
      player_ = MakePlayer(*opponent_, opponentLabel_, scratch_);
      // A new player gets NewGame on its first job, since any job id other than 0 differs from
      // this.
      playerGame_ = 0;
    }
    if (job.GameId != playerGame_) {
      player_->NewGame();
      playerGame_ = job.GameId;
    }
    TMoveRequest request(GameOfStones(job.Stones, job.Settings.BoardSize, job.Settings.BoardSize,
                                      RuleOf(job.Settings.ExactlyFive, false)));
    request.MoveTimeMs = job.Settings.MoveTimeMs;
    result.Answer = player_->Play(request);
  } catch (const std::exception& failure) {
    // No folder for its files, a program that cannot be started: the engine's fault all the same.
    result.Answer.Kind = TAnswerKind::Crash;
    result.Answer.Detail = failure.what();
  }
  // Any other answer kind, crash included, discards the player so the next job makes a new one.
  if (Failed(result.Answer.Kind)) player_.reset();
  return result;
}

}  // namespace zarvo::serve
