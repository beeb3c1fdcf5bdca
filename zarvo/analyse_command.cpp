// zarvo analyse: the deep search on a position (a working folder, a list of moves, or a record
// before one of its stones), a line or a JSON object per finished iteration, one summary line at
// the end; optionally the position with the principal variation drawn as SVG.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "board/stones.h"
#include "deep/rules.h"
#include "driver/move_files.h"
#include "engine/deep_engine.h"
#include "engine/search_text.h"
#include "match/game_rules.h"
#include "zarvo/analysis_position.h"
#include "zarvo/analysis_text.h"
#include "zarvo/commands.h"
#include "zarvo/record_file.h"
#include "zarvo/svg_board.h"
#include "zarvo/text_args.h"

namespace zarvo::tool {
namespace {

// Printed for --help. The numeric ranges it states are the ones ParseArgs enforces, and the exit
// codes are the ones RunAnalyse returns.
constexpr std::string_view kAnalyseUsage =
    "usage: zarvo analyse DIR [options]\n"
    "       zarvo analyse --moves \"X,Y X,Y ...\" [--board N] [--exact-five] [options]\n"
    "       zarvo analyse --record FILE [--move N] [options]\n"
    "\n"
    "Thinks with the deep search about a position: DIR/Tah.dat (the side to play) and\n"
    "DIR/Plocha.dat (the board) read as Zarvo2 reads them; or the stones of --moves in play\n"
    "order, x first, X across and Y down; or a game record before its stone N (default: the\n"
    "final position), on the record's board and by its rule. Prints a line for every finished\n"
    "iteration (depth, score, nodes, nodes per second, milliseconds, principal variation) and\n"
    "ends with one summary line: the best move, its score, depth, nodes and time, and who wins\n"
    "in how many plies when the search proved it.\n"
    "\n"
    "Scores are for the side to move, in the evaluation's units (about 550 read as odds of e\n"
    "to 1); beyond 19000 a win in 20000 - score plies, below -19000 a loss. Odd depths end on\n"
    "a move of the side to move and even depths on its opponent's, so the score swings between\n"
    "them: compare depths of one parity, or read the average of the last two the summary gives.\n"
    "Nothing in DIR is changed.\n"
    "\n"
    "  --time MS       thinking time (default 1000)\n"
    "  --depth N       stop after this iteration (1..40)\n"
    "  --threads N     search with N threads (default 1, at most the machine's cores)\n"
    "  --board N       with DIR or --moves: an N x N board, 15 to 20 (default 20)\n"
    "  --exact-five    with DIR or --moves: only exactly five in a row wins\n"
    "  --move N        with --record: the position before stone N (1 is the empty board)\n"
    "  --json          one JSON object a line: one per iteration, then the result; the summary\n"
    "                  line goes to standard error\n"
    "  --svg FILE      draw the position, its stones in their colours, the principal variation\n"
    "                  numbered from the side to move's stone 1, and a caption\n"
    "\n"
    "exit status: 0 done, 1 DIR, Tah.dat, Plocha.dat or the record unreadable, a position that\n"
    "does not fit its board or is already won, or FILE not written; 2 bad usage\n";

// Holds the parsed options. The three position sources are optionals so that ParseArgs can count
// how many were given. Board stays empty unless given, so that a --board next to --record can be
// detected; RunAnalyse falls back to kBoardSize.
struct TAnalyseArgs {
  std::optional<std::string> Dir, Moves, Record;
  std::optional<int64_t> Move;
  int64_t TimeMs = 1000;
  std::optional<int> Depth;
  int Threads = 1;
  std::optional<int> Board;
  bool ExactlyFive = false;
  bool Json = false;
  std::optional<std::string> SvgPath;
};

// Fills parsed from args in one pass and returns an error message for bad usage. It returns
// nothing both on success and on --help, in which case help is set and the arguments after it are
// never looked at. A repeated option simply overwrites the earlier value.
std::optional<std::string> ParseArgs(TArgs args, TAnalyseArgs& parsed, bool& help) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return std::nullopt;
    }
    // Both flags share one branch, and the conditional picks which member gets set.
    if (arg == "--json" || arg == "--exact-five") {
      (arg == "--json" ? parsed.Json : parsed.ExactlyFive) = true;
      continue;
    }
    // Options with a value are either text, stored as given, or numbers, range-checked below. The
    // value is the next argument, consumed by ++i so the loop skips it.
    const bool text = arg == "--svg" || arg == "--moves" || arg == "--record";
    const bool number = arg == "--time" || arg == "--depth" || arg == "--board" ||
                        arg == "--move" || arg == "--threads";
    if (text || number) {
      if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
      const std::string_view value = args[++i];
      if (arg == "--svg") parsed.SvgPath = std::string(value);
      if (arg == "--moves") parsed.Moves = std::string(value);
      if (arg == "--record") parsed.Record = std::string(value);
      if (text) continue;
      const auto n = ParseNumber(value);
      // --board runs from kMinBoardSize to kMaxBoardSize, and every other number starts at 1.
      // --move may reach one past a full default board, meaning the position after every stone.
      // --time is capped at an hour and --threads at the search's maximum. --depth, the last case,
      // is capped at 40.
      const int64_t low = arg == "--board" ? deep::kMinBoardSize : 1;
      const int64_t high = arg == "--time"      ? 3'600'000
                           : arg == "--board"   ? deep::kMaxBoardSize
                           : arg == "--move"    ? kBoardSize * kBoardSize + 1
                           : arg == "--threads" ? deep::TDeepSearch::kMaxThreads
                                                : 40;
      if (!n || *n < low || *n > high)
        return std::string(arg) + " takes a whole number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not '" + std::string(value) + "'";
      if (arg == "--time") parsed.TimeMs = *n;
      if (arg == "--depth") parsed.Depth = static_cast<int>(*n);
      if (arg == "--board") parsed.Board = static_cast<int>(*n);
      if (arg == "--move") parsed.Move = *n;
      if (arg == "--threads") parsed.Threads = UsableThreads(*n);
      continue;
    }
    // A bare word is the folder. Anything else starting with '-' that was not matched above is
    // refused, and so is a second bare word.
    if (arg.starts_with("-") || parsed.Dir) return "unexpected argument '" + std::string(arg) + "'";
    parsed.Dir = std::string(arg);
  }
  // The !! turns each optional into 0 or 1, so the sum counts the sources given and exactly one
  // can be required.
  const int sources = !!parsed.Dir + !!parsed.Moves + !!parsed.Record;
  if (sources == 0) return "no position given: DIR, --moves or --record";
  if (sources > 1) return "one position only: DIR, --moves or --record";
  if (parsed.Move && !parsed.Record) return "--move goes with --record";
  // A record carries its own board size and rule, so an override is refused rather than silently
  // ignored.
  if (parsed.Record && (parsed.Board || parsed.ExactlyFive))
    return "--board and --exact-five do not go with --record: the record says its board and "
           "rule";
  return std::nullopt;
}

// "9,9 10,10 ...": squares X,Y separated by blanks.
std::optional<std::vector<TSquare>> ParseMoveList(std::string_view text, std::string& error) {
  std::vector<TSquare> stones;
  // Walks the words separated by blanks or tabs: start jumps to the next non-blank and end to the
  // next blank or the text's end. Leading, trailing or repeated blanks therefore give no empty
  // word, and an all-blank text gives an empty list, which is the empty board.
  for (std::size_t start = text.find_first_not_of(" \t"); start != std::string_view::npos;
       start = text.find_first_not_of(" \t", start)) {
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    const std::string_view word = text.substr(start, end - start);
    start = end;
    const auto square = ParseSpacedSquareText(word);
    if (!square) {
      // Only the first 20 characters of the bad word are echoed, so a long argument cannot flood
      // the message.
      error.assign("'").append(word.substr(0, 20)).append("' in --moves is no square X,Y");
      return std::nullopt;
    }
    stones.push_back(*square);
  }
  return stones;
}

// Builds the caption text, for example "15 x 15, " followed by the name match::RuleName gives for
// the game's rule flags.
std::string BoardName(const TGame& game) {
  return std::to_string(game.Width()) + " x " + std::to_string(game.Height()) + ", " +
         std::string(match::RuleName(game.Rule() == deep::TRule::ExactlyFive,
                                     game.Rule() == deep::TRule::Renju));
}

}  // namespace

// Runs the analyse command: parse the arguments, build the position, run one search that prints
// each iteration, print the summary, and optionally write the SVG. It returns 2 for bad usage,
// including a malformed --moves list. It returns 1 for an unreadable or unusable position or an
// unwritable SVG, and 0 otherwise.
int RunAnalyse(TArgs args, std::ostream& out, std::ostream& err) {
  TAnalyseArgs parsed;
  bool help = false;
  // Errors are tested before help because ParseArgs returns nothing when it sets help.
  if (const auto error = ParseArgs(args, parsed, help)) {
    err << "zarvo analyse: " << *error << " (see 'zarvo analyse --help')\n";
    return 2;
  }
  if (help) {
    out << kAnalyseUsage;
    return 0;
  }

  // 1. The position, from whichever source was given.
  std::string error;
  std::optional<TAnalysisPosition> position;
  // With DIR or --moves, the board is the given size or kBoardSize, and the rule comes from
  // --exact-five alone; renju is never chosen here. The record branch ignores both values and uses
  // the record's own.
  const int boardSize = parsed.Board.value_or(kBoardSize);
  const deep::TRule rule = match::RuleOf(parsed.ExactlyFive, false);
  if (parsed.Dir) {
    std::filesystem::path unreadable;
    const auto folder = ReadFolderPosition(*parsed.Dir, &unreadable);
    if (!folder) {
      err << "zarvo analyse: cannot read " << unreadable << "\n";
      return 1;
    }
    // PositionOfBoardText leaves Source empty, so the caption's wording is set here.
    position = PositionOfBoardText(folder->Board, folder->Side, boardSize, rule, error);
    if (position) position->Source = "the board of " + *parsed.Dir;
  } else if (parsed.Moves) {
    const auto stones = ParseMoveList(*parsed.Moves, error);
    if (!stones) {
      err << "zarvo analyse: " << error << '\n';
      // A malformed --moves text is a usage error (2), unlike a well-formed list that does not fit
      // the board, which exits with 1 below.
      return 2;
    }
    position = PositionOfMoves(*stones, boardSize, rule, error);
  } else {
    const auto record = ReadRecordFile(*parsed.Record, "analyse", err);
    if (!record) return 1;
    // Without --move, the stone index is one past the last stone, which gives the final position.
    const std::size_t stone =
        parsed.Move ? static_cast<std::size_t>(*parsed.Move) : record->Stones().size() + 1;
    position = PositionOfRecord(*record, stone, error);
  }
  if (!position) {
    err << "zarvo analyse: " << error << '\n';
    return 1;
  }

  // 2. The search, a line per iteration.
  TDeepEngine engine;
  engine.SetThreads(parsed.Threads);
  engine.NewGame();
  const TGame& game = position->Game;
  const char toMove = SideLetter(game.ToMove());
  TThinkRequest request;
  request.Time = {parsed.TimeMs, parsed.TimeMs};
  request.MaxDepth = parsed.Depth;
  std::vector<deep::TIterationInfo> iterations;
  // Each finished iteration is printed and flushed at once, so a long search shows progress. It is
  // also kept for the depth average below.
  request.OnIteration = [&](const deep::TIterationInfo& info) {
    out << (parsed.Json ? IterationJson(info) : IterationText(info)) << '\n' << std::flush;
    iterations.push_back(info);
  };
  deep::TSearchResult details;
  std::optional<deep::TSearchResult> result;
  // result stays empty when Play returns false, and the summary, the JSON and the SVG caption then
  // report that there is no move.
  if (engine.Play(game, request, &details)) result = std::move(details);
  std::optional<int> previousScore;
  // A previous score is taken only when the last two iterations are exactly depths D-1 and D of
  // the result's depth D. For example, iterations 7 and 8 with a result at depth 8 give the
  // depth-7 score. A result from depth 0, or from a depth the iterations do not end on, gets no
  // average.
  if (result && iterations.size() >= 2 && iterations.back().Depth == result->Depth &&
      iterations[iterations.size() - 2].Depth == result->Depth - 1)
    previousScore = iterations[iterations.size() - 2].Score;
  const std::string summary = SummaryLine(toMove, result, previousScore);
  // In JSON mode standard output carries JSON lines only, so the human summary goes to err.
  if (parsed.Json) {
    out << ResultJson(toMove, result) << '\n';
    err << summary << '\n';
  } else {
    out << summary << '\n';
  }

  // 3. The picture: the position as it stands, the principal variation numbered from it.
  if (parsed.SvgPath) {
    TPositionPicture picture;
    picture.BoardSize = game.Width();
    picture.Rows = BoardTextOf(game).Rows;
    picture.ToMove = toMove;
    if (result) {
      std::vector<deep::TSquareIndex> line = result->Line;
      // The drawn line must start with the chosen move. If the principal variation is empty or
      // starts elsewhere, only the move itself is numbered.
      if (line.empty() || line.front() != result->Move) line.assign(1, result->Move);
      for (const deep::TSquareIndex square : line)
        picture.Line.push_back({deep::SquareX(square), deep::SquareY(square)});
    }
    // The first caption line reads, for example, "x to move (black), 15 x 15, <rule>; after the
    // moves given".
    picture.Caption.push_back(std::string(1, toMove) + " to move (" +
                              std::string(toMove == 'x' ? "black" : "white") + "), " +
                              BoardName(game) + "; " + position->Source);
    picture.Caption.push_back(summary);
    picture.Caption.push_back(result ? "Numbered: the principal variation, 1 the best move (blue "
                                       "ring)"
                                     : "No move: the board is full");
    // The file is truncated and written in binary. The flush result also reports a file that
    // failed to open, which exits with 1 after the summary has already been printed.
    std::ofstream svg(*parsed.SvgPath, std::ios::binary | std::ios::trunc);
    svg << PositionSvg(picture);
    if (!svg.flush()) {
      err << "zarvo analyse: cannot write '" << *parsed.SvgPath << "'\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace zarvo::tool
