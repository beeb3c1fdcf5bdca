#include "tune/self_play.h"

#include <algorithm>
#include <string>

#include "base/random.h"
#include "deep/evaluation.h"
#include "engine/game.h"
#include "match/game_rules.h"

namespace zarvo::tune {
namespace {

using namespace deep;

// Enough for a search of tens of thousands of nodes, small enough to clear before every game.
constexpr std::size_t kTableBytes = std::size_t{16} << 20;

// The threat searches that judge a random ply: a forced win the opponent finds within these is
// one the game's own search would punish at once.
constexpr int kMaxFours = 30, kMaxThreats = 5;
constexpr int64_t kThreatNodes = 5000;

// The root's threat-sequence searches of a move: the node budget's size, so they do not dwarf it.
constexpr int64_t kLeastVctNodes = 1000, kDepthOnlyVctNodes = 100'000;

TRule RuleOf(const TSelfPlaySettings& settings) {
  return settings.ExactlyFive ? TRule::ExactlyFive : TRule::Freestyle;
}

// Whether the opponent, to move after `square`, has a five, an open four or a forced win by
// fours or by threes and fours.
bool LeavesWin(TDeepBoard& board, TSquareIndex square, TThreatSolver& solver) {
  board.Move(square);
  const bool wins = solver.FindVcf(board, kMaxFours, kThreatNodes) != kNoSquare ||
                    solver.FindVct(board, kMaxThreats, kThreatNodes) != kNoSquare;
  board.Undo();
  return wins;
}

std::string SearchMessage(const TSearchResult& result) {
  return std::string(result.Reason) + " depth " + std::to_string(result.Depth) + " score " +
         std::to_string(result.Score) + " nodes " + std::to_string(result.Nodes());
}

}  // namespace

uint32_t GameSeed(uint32_t seed, int number) {
  // splitmix64's finaliser over both: every bit of the seed and the number moves every bit out.
  uint64_t z = (uint64_t{seed} << 32 | static_cast<uint32_t>(number)) + 0x9e3779b97f4a7c15;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

std::vector<TSquareIndex> RandomPlyChoices(TDeepBoard& board, TThreatSolver& solver) {
  const int me = board.SideToMove(), opp = Opponent(me);
  // 1. A five to make ends the game; against a four only its block does not lose at once.
  if (board.ClassCount(me, P4Five) > 0) return {board.FindClass(me, P4Five)};
  if (board.ClassCount(opp, P4Five) > 0) return {board.FindClass(opp, P4Five, board.LastMove())};

  // 2. Every empty square near the stones, scored by the evaluation after it (for the mover),
  // best first; equal scores in board order, so the choice is repeatable.
  struct TScored {
    TSquareIndex Square;
    int Score;
  };
  std::vector<TScored> moves;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const TSquareIndex square = SquareAt(x, y);
      if (!board.IsEmpty(square) || !board.IsNearStones(square)) continue;
      board.Move(square);
      moves.push_back({square, -Evaluate(board)});
      board.Undo();
    }
  std::stable_sort(moves.begin(), moves.end(),
                   [](const TScored& a, const TScored& b) { return a.Score > b.Score; });

  // 3. From the best down, the safe ones near the best safe one's score.
  std::vector<TSquareIndex> choices;
  int bestSafe = 0;
  for (const TScored& move : moves) {
    if (static_cast<int>(choices.size()) == kRandomPlyWidth) break;
    if (!choices.empty() && move.Score < bestSafe - kRandomPlyMargin) break;
    if (LeavesWin(board, move.Square, solver)) continue;
    if (choices.empty()) bestSafe = move.Score;
    choices.push_back(move.Square);
  }
  return choices;
}

TSelfPlayer::TSelfPlayer(const TSelfPlaySettings& settings)
    : settings_(settings),
      search_(std::make_unique<TDeepSearch>(kTableBytes)),
      solver_(std::make_unique<TThreatSolver>()),
      board_(
          std::make_unique<TDeepBoard>(settings.BoardSize, settings.BoardSize, RuleOf(settings))) {}

TSelfPlayer::~TSelfPlayer() = default;

match::TGameRecord TSelfPlayer::Play(int number) {
  using match::TOutcome;
  const int size = settings_.BoardSize;
  const match::TOpening& opening =
      settings_.Openings[static_cast<std::size_t>(number - 1) % settings_.Openings.size()];

  // 1. The record's head, the opening on both boards, and nothing learnt from earlier games.
  match::TGameRecord record;
  record.Number = number;
  std::string player = "selfplay";
  if (settings_.Nodes > 0) player += " nodes " + std::to_string(settings_.Nodes);
  if (settings_.Depth < kMaxSearchDepth) player += " depth " + std::to_string(settings_.Depth);
  record.XEngine = record.OEngine = player;
  record.BoardSize = size;
  record.ExactlyFive = settings_.ExactlyFive;
  record.Opening = opening;
  *board_ = TDeepBoard(size, size, RuleOf(settings_));
  for (const TSquare& stone : opening) board_->Move(SquareAt(stone.X, stone.Y));
  TGame game = GameOfStones(opening, size, size, RuleOf(settings_));
  search_->Clear();
  solver_->Clear();
  TRandom random(GameSeed(settings_.Seed, number));

  // 2. Random plies first, then the search, until a five or a full board.
  record.Outcome = TOutcome::Draw;
  record.Reason = match::TEndReason::FullBoard;
  for (int ply = 0; !game.Full(); ++ply) {
    TSquareIndex move = kNoSquare;
    std::string message;
    if (ply < settings_.RandomPlies) {
      const std::vector<TSquareIndex> choices = RandomPlyChoices(*board_, *solver_);
      if (!choices.empty()) {
        const int k = random.Random(static_cast<int32_t>(choices.size()));
        move = choices[static_cast<std::size_t>(k)];
        message = "random " + std::to_string(k + 1) + " of " + std::to_string(choices.size());
      }
    }
    if (move == kNoSquare) {
      TSearchLimits limits;
      // No clock: nodes and depth alone end a move, so it is the same on every machine.
      limits.SoftMs = limits.HardMs = int64_t{1} << 40;
      limits.MaxDepth = settings_.Depth;
      limits.MaxNodes = settings_.Nodes;
      limits.RootVctNodes =
          settings_.Nodes > 0 ? std::max(settings_.Nodes, kLeastVctNodes) : kDepthOnlyVctNodes;
      // As at the short times matches are played at (the time manager's choice below 250 ms):
      // without a clock the root would check its defences against threes on every threatened
      // move, up to a million solver nodes for a move of a few thousand.
      limits.DefendThrees = false;
      const TSearchResult result = search_->Think(*board_, limits);
      move = result.Move;
      message = SearchMessage(result);
    }
    const TSquare square{SquareX(move), SquareY(move)};
    const char colour = SideLetter(game.ToMove());
    // The search answers an empty square while there is one; if it ever did not, the record
    // says so as a loss the fit leaves out, rather than a game broken on the board.
    if (move == kNoSquare || !game.IsEmpty(square)) {
      record.Outcome = colour == 'x' ? TOutcome::OWins : TOutcome::XWins;
      record.Reason = match::TEndReason::IllegalMove;
      record.Detail = "the search answered no empty square";
      break;
    }
    record.Messages.push_back({game.StoneCount() + 1, message});
    record.Moves.push_back({square, 0});
    game.Play(square);
    board_->Move(move);
    if (const std::vector<TSquare> five = match::FiveThrough(game, square, settings_.ExactlyFive);
        !five.empty()) {
      record.Outcome = colour == 'x' ? TOutcome::XWins : TOutcome::OWins;
      record.Reason = match::TEndReason::Five;
      record.Detail = match::RunText(five);
      break;
    }
  }
  return record;
}

}  // namespace zarvo::tune
