// zarvo selfplay: games of the deep search against itself, played in this process, written as
// game records for zarvo fit-eval; --shard plays a part of a run.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "match/game_record.h"
#include "match/match_folder.h"
#include "match/openings.h"
#include "match/run_result.h"
#include "tune/eval_fit.h"
#include "tune/self_play.h"
#include "zarvo/commands.h"
#include "zarvo/input_file.h"
#include "zarvo/shipped_openings.h"
#include "zarvo/text_args.h"

namespace zarvo::tool {
namespace {

using namespace zarvo::match;

constexpr std::string_view kSelfPlayUsage =
    "usage: zarvo selfplay [options]\n"
    "\n"
    "Plays games of the deep search against itself in this process, for 'zarvo fit-eval'. Game g\n"
    "starts from opening (g - 1) % count; the first plies after it are drawn at random among the\n"
    "few best moves of a one-ply look that leave the opponent no five, open four or forced win\n"
    "(against a four, its block); then the search plays both sides, one thread, bounded by nodes\n"
    "or depth and never by the clock, until a five or a full board. The same options give the\n"
    "same games on any machine: game g depends only on the options and g.\n"
    "\n"
    "options:\n"
    "  --games N          games of the run (default 100)\n"
    "  --seed N           seed of the random plies (default 1)\n"
    "  --nodes N          the search's nodes per move, 0 for no limit (default 5000)\n"
    "  --depth N          the search's depth per move, 1 to 40 (default: none)\n"
    "  --random-plies N   plies drawn at random after the opening, 0 to 20 (default 6)\n"
    "  --openings FILE    openings, one a line, as for zarvo match (default: the shipped\n"
    "                     openings/balanced.txt, built into the program)\n"
    "  --board N          an N x N board, 15 to 20 (default 20)\n"
    "  --exact-five       only exactly five in a row wins (default: five or more)\n"
    "  --records DIR      write game g as DIR/game-NNN.txt, and the run's counts as\n"
    "                     DIR/selfplay.result (each written whole, then renamed into place)\n"
    "  --shard I/N        play only the games g with (g - 1) % N == I, as the whole run would\n"
    "                     play them; needs --records\n"
    "  --help             show this text\n"
    "\n"
    "While it runs, a progress line on stderr; at the end, the games' results, the positions\n"
    "fit-eval takes from them and the games played a second.\n"
    "exit status: 0 done, 1 the openings could not be read or a record could not be written,\n"
    "2 bad usage\n";

constexpr std::string_view kSelfPlayResultName = "selfplay.result";
constexpr int kMaxRandomPlies = 20;
constexpr int64_t kMaxNodes = 1'000'000'000;

struct TSelfPlayArgs {
  bool Help = false;
  tune::TSelfPlaySettings Settings;
  int Games = 100;
  std::string OpeningsFile;
  std::string RecordsDir;
  int ShardIndex = 0, ShardCount = 1;
  bool ShardGiven = false, DepthGiven = false;
};

std::optional<std::string> ParseArgs(TArgs args, TSelfPlayArgs& parsed) {
  tune::TSelfPlaySettings& settings = parsed.Settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      parsed.Help = true;
      continue;
    }
    if (arg == "--exact-five") {
      settings.ExactlyFive = true;
      continue;
    }
    const bool text = arg == "--openings" || arg == "--records" || arg == "--shard";
    const bool number = arg == "--games" || arg == "--seed" || arg == "--nodes" ||
                        arg == "--depth" || arg == "--random-plies" || arg == "--board";
    if (!text && !number) return "unknown option '" + std::string(arg) + "'";
    if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
    const std::string_view value = args[++i];
    if (arg == "--openings" || arg == "--records") {
      if (value.empty())
        return std::string(arg) + " needs a " + (arg == "--records" ? "folder" : "file");
      (arg == "--openings" ? parsed.OpeningsFile : parsed.RecordsDir) = value;
    }
    if (arg == "--shard") {
      const std::size_t slash = value.find('/');
      const auto index = ParseNumber(value.substr(0, slash));
      const auto count =
          slash == std::string_view::npos ? std::nullopt : ParseNumber(value.substr(slash + 1));
      if (!index || !count || *count < 1 || *count > kMaxMatchGames || *index < 0 ||
          *index >= *count)
        return "--shard takes I/N, whole numbers with 0 <= I < N <= " +
               std::to_string(kMaxMatchGames) + "; not '" + std::string(value) + "'";
      parsed.ShardIndex = static_cast<int>(*index);
      parsed.ShardCount = static_cast<int>(*count);
      parsed.ShardGiven = true;
    }
    if (!number) continue;
    const auto [least, most] =
        arg == "--seed"           ? std::pair<int64_t, int64_t>{0, 4294967295}
        : arg == "--games"        ? std::pair<int64_t, int64_t>{1, kMaxMatchGames}
        : arg == "--nodes"        ? std::pair<int64_t, int64_t>{0, kMaxNodes}
        : arg == "--depth"        ? std::pair<int64_t, int64_t>{1, deep::kMaxSearchDepth}
        : arg == "--random-plies" ? std::pair<int64_t, int64_t>{0, kMaxRandomPlies}
                                  : std::pair<int64_t, int64_t>{deep::kMinBoardSize, kBoardSize};
    const auto n = ParseNumber(value);
    if (!n || *n < least || *n > most)
      return std::string(arg) + " takes a whole number from " + std::to_string(least) + " to " +
             std::to_string(most) + ", not '" + std::string(value) + "'";
    if (arg == "--games") parsed.Games = static_cast<int>(*n);
    if (arg == "--seed") settings.Seed = static_cast<uint32_t>(*n);
    if (arg == "--nodes") settings.Nodes = *n;
    if (arg == "--depth") {
      settings.Depth = static_cast<int>(*n);
      parsed.DepthGiven = true;
    }
    if (arg == "--random-plies") settings.RandomPlies = static_cast<int>(*n);
    if (arg == "--board") settings.BoardSize = static_cast<int>(*n);
  }
  if (parsed.Help) return std::nullopt;
  if (settings.Nodes == 0 && !parsed.DepthGiven)
    return "--nodes 0 leaves a move unbounded: give --depth too";
  if (parsed.ShardGiven && parsed.RecordsDir.empty())
    return "--shard needs --records, the folder its games are gathered from";
  if (parsed.ShardIndex >= parsed.Games)
    return "--shard " + std::to_string(parsed.ShardIndex) + "/" +
           std::to_string(parsed.ShardCount) + " has no game: the run has " +
           std::to_string(parsed.Games) + " games";
  return std::nullopt;
}

// The openings: the file named, or the shipped ones; each must fit the board.
std::optional<std::vector<TOpening>> ReadOpenings(const TSelfPlayArgs& args, std::ostream& err) {
  std::string text;
  const std::string name = args.OpeningsFile.empty() ? "shipped openings" : args.OpeningsFile;
  if (args.OpeningsFile.empty()) {
    text = ShippedOpenings();
  } else {
    auto read = ReadInput(args.OpeningsFile, kOpeningsInput, "selfplay", err);
    if (!read) return std::nullopt;
    text = std::move(*read);
  }
  std::istringstream in(std::move(text));
  std::string error;
  auto openings = ParseOpenings(in, error);
  if (!openings || openings->empty()) {
    err << "zarvo selfplay: '" << name << "': " << (openings ? "no opening in it" : error) << '\n';
    return std::nullopt;
  }
  const int size = args.Settings.BoardSize;
  for (const TOpening& opening : *openings)
    for (const TSquare& square : opening)
      if (square.X >= size || square.Y >= size) {
        err << "zarvo selfplay: '" << name << "': " << square.X << ',' << square.Y << " is off the "
            << size << " x " << size << " board\n";
        return std::nullopt;
      }
  return openings;
}

struct TTally {
  int Played = 0, XWins = 0, OWins = 0, Draws = 0, Positions = 0;
};

// selfplay.result: the run and what this part of it has played so far.
std::string ResultText(const TSelfPlayArgs& args, std::size_t openings, const TTally& tally,
                       bool finished) {
  const tune::TSelfPlaySettings& s = args.Settings;
  std::ostringstream text;
  text << "# zarvo selfplay: the run whose records are in this folder, and its games so far\n"
       << "Games: " << args.Games << "\nShard: " << args.ShardIndex << '/' << args.ShardCount
       << "\nSeed: " << s.Seed << "\nNodes: " << s.Nodes << "\nDepth: " << s.Depth
       << "\nRandom plies: " << s.RandomPlies << "\nBoard: " << s.BoardSize
       << "\nRule: " << RuleName(s.ExactlyFive, false) << "\nOpenings: " << openings
       << (args.OpeningsFile.empty() ? " (shipped)" : " (" + args.OpeningsFile + ")")
       << "\nPlayed: " << tally.Played << "\nX wins: " << tally.XWins << "\nO wins: " << tally.OWins
       << "\nDraws: " << tally.Draws << "\nPositions: " << tally.Positions
       << "\nState: " << (finished ? "finished" : "playing") << '\n';
  return text.str();
}

std::string Clock(int64_t seconds) {
  std::ostringstream text;
  text << seconds / 60 << ':' << std::setw(2) << std::setfill('0') << seconds % 60;
  return text.str();
}

}  // namespace

int RunSelfPlay(TArgs args, std::ostream& out, std::ostream& err) {
  TSelfPlayArgs parsed;
  if (const auto error = ParseArgs(args, parsed)) {
    err << "zarvo selfplay: " << *error << " (see 'zarvo selfplay --help')\n";
    return 2;
  }
  if (parsed.Help) {
    out << kSelfPlayUsage;
    return 0;
  }
  auto openings = ReadOpenings(parsed, err);
  if (!openings) return 1;
  const std::size_t openingCount = openings->size();
  parsed.Settings.Openings = std::move(*openings);

  const std::filesystem::path dir(parsed.RecordsDir);
  const auto write = [&](const std::filesystem::path& path, const std::string& text) {
    std::string error;
    if (ReplaceFile(path, text, error)) return true;
    err << "zarvo selfplay: " << error << '\n';
    return false;
  };
  TTally tally;
  if (!parsed.RecordsDir.empty()) {
    std::error_code error;
    if (!std::filesystem::create_directories(dir, error) && error) {
      err << "zarvo selfplay: cannot make '" << parsed.RecordsDir << "': " << error.message()
          << '\n';
      return 1;
    }
    if (!write(dir / kSelfPlayResultName, ResultText(parsed, openingCount, tally, false))) return 1;
  }

  // 1. This run's games, one after another; each written as soon as it ends.
  using TClock = std::chrono::steady_clock;
  const TClock::time_point start = TClock::now();
  const auto seconds = [&] { return std::chrono::duration<double>(TClock::now() - start).count(); };
  const int planned =
      (parsed.Games - parsed.ShardIndex + parsed.ShardCount - 1) / parsed.ShardCount;
  const bool live = ::isatty(2) == 1;
  tune::TSelfPlayer player(parsed.Settings);
  for (int number = parsed.ShardIndex + 1; number <= parsed.Games; number += parsed.ShardCount) {
    const TGameRecord game = player.Play(number);
    ++tally.Played;
    ++(game.Outcome == TOutcome::XWins   ? tally.XWins
       : game.Outcome == TOutcome::OWins ? tally.OWins
                                         : tally.Draws);
    tally.Positions += static_cast<int>(tune::SamplesOf(game).size());
    if (!parsed.RecordsDir.empty() &&
        (!write(dir / GameFileName(number, kRecordExtension),
                "# zarvo selfplay seed " + std::to_string(parsed.Settings.Seed) +
                    ": move times are not kept (a move is bounded by nodes or depth)\n" +
                    RecordText(game)) ||
         !write(dir / kSelfPlayResultName, ResultText(parsed, openingCount, tally, false))))
      return 1;
    // 2. The progress line: redrawn on a terminal, a line per game into a log.
    const int64_t elapsed = static_cast<int64_t>(seconds());
    err << (live ? "\r\033[K" : "") << "games " << tally.Played << '/' << planned << "  x "
        << tally.XWins << "  o " << tally.OWins << "  draws " << tally.Draws << "  positions "
        << tally.Positions << "  elapsed " << Clock(elapsed) << "  left ~"
        << Clock(elapsed * (planned - tally.Played) / tally.Played) << (live ? "" : "\n")
        << std::flush;
  }
  if (live) err << "\r\033[K" << std::flush;
  if (!parsed.RecordsDir.empty() &&
      !write(dir / kSelfPlayResultName, ResultText(parsed, openingCount, tally, true)))
    return 1;

  // 3. What the run made.
  const double took = seconds();
  out << "Played " << tally.Played << (tally.Played == 1 ? " game" : " games");
  if (parsed.ShardCount > 1)
    out << " (shard " << parsed.ShardIndex << '/' << parsed.ShardCount << " of a run of "
        << parsed.Games << ")";
  out << ": x wins " << tally.XWins << ", o wins " << tally.OWins << ", draws " << tally.Draws
      << '\n'
      << std::fixed << std::setprecision(1) << "Positions for fit-eval: " << tally.Positions << " ("
      << static_cast<double>(tally.Positions) / tally.Played << " a game)\n"
      << "Time: " << took << " s, " << std::setprecision(2) << tally.Played / took
      << " games a second\n";
  if (!parsed.RecordsDir.empty()) out << "Records in " << parsed.RecordsDir << '\n';
  return 0;
}

}  // namespace zarvo::tool
