/*
 * Turns the deep search's reports into single text lines: squares, scores, one line per finished
 * iteration and one for the chosen move. Both report lines put the score through ScoreText and end
 * with the shared nodes, speed and time fragment, so their fields read alike.
 */
#include "engine/search_text.h"

#include <cstdint>
#include <cstdlib>

#include "base/square_text.h"

namespace zarvo {

std::string SquareText(deep::TSquareIndex square) {
  return SquareText(deep::SquareX(square), deep::SquareY(square));
}

namespace {

// "nodes N (solver M) nps X time T".
std::string NodesText(int64_t searchNodes, int64_t solverNodes, int64_t elapsedMs) {
  // The solver's nodes are part of this total, so the bracketed figure is a share of it and is not
  // added again.
  const int64_t nodes = searchNodes + solverNodes;
  // With no measured time the speed is taken over one millisecond; for example, 801234 nodes in
  // 541 ms gives 801234000 / 541 = 1481024.
  const int64_t nps = elapsedMs > 0 ? nodes * 1000 / elapsedMs : nodes * 1000;
  std::string text;
  text.append("nodes ").append(std::to_string(nodes));
  text.append(" (solver ").append(std::to_string(solverNodes)).append(")");
  text.append(" nps ").append(std::to_string(nps));
  text.append(" time ").append(std::to_string(elapsedMs));
  return text;
}

}  // namespace

std::string ScoreText(int score) {
  std::string text = std::to_string(score);
  // A nonzero plies count adds the proven result: its sign picks win or loss, and its size picks
  // "ply" or "plies".
  if (const int plies = deep::PliesToFive(score); plies != 0)
    text.append(plies > 0 ? " (win in " : " (loss in ")
        .append(std::to_string(std::abs(plies)))
        .append(std::abs(plies) == 1 ? " ply)" : " plies)");
  return text;
}

std::string IterationText(const deep::TIterationInfo& info) {
  std::string text;
  text.append("depth ").append(std::to_string(info.Depth));
  text.append(" score ").append(ScoreText(info.Score));
  text.append(" ").append(NodesText(info.SearchNodes, info.SolverNodes, info.ElapsedMs));
  text.append(" pv");
  for (deep::TSquareIndex square : info.Line) text.append(" ").append(SquareText(square));
  return text;
}

std::string MoveText(const deep::TSearchResult& result) {
  std::string text;
  // kNoSquare is written as "none" rather than passed to SquareText.
  text.append("move ").append(result.Move == deep::kNoSquare ? "none" : SquareText(result.Move));
  text.append(" by ").append(result.Reason);
  text.append(" depth ").append(std::to_string(result.Depth));
  text.append(" score ").append(ScoreText(result.Score));
  text.append(" ").append(NodesText(result.SearchNodes, result.SolverNodes, result.ElapsedMs));
  return text;
}

}  // namespace zarvo
