// zarvo openings: a suite of openings the deep search judges close to even, or of those that
// decided the most game pairs in recorded matches, in the format zarvo match --openings reads.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "match/balanced_openings.h"
#include "match/decided_openings.h"
#include "match/game_rules.h"
#include "zarvo/commands.h"
#include "zarvo/record_file.h"
#include "zarvo/text_args.h"

namespace zarvo::tool {
namespace {

using namespace zarvo::match;

// Printed to out on --help with exit status 0; every range it states is the one ParseArgs
// enforces, so a changed limit must be changed in both places.
constexpr std::string_view kOpeningsUsage =
    "usage: zarvo openings [options]\n"
    "       zarvo openings --from-records PATH [--from-records PATH ...] [options]\n"
    "\n"
    "Draws random openings near the centre and keeps those the deep search judges close to\n"
    "even: a search at a fixed depth scores them within the band with no forced win, and in\n"
    "quick self-play games between fixed depths (each ordered pair of different depths) both\n"
    "x and o win at least once. Prints them one a line for zarvo match --openings, after a\n"
    "comment header saying how they were made; a progress line per candidate on stderr. The\n"
    "same options give the same openings.\n"
    "\n"
    "With --from-records, reads the records of matches instead (files, or folders as 'zarvo\n"
    "match --records' writes them, every '.txt' inside; one folder is one match) and keeps the\n"
    "openings whose game pairs were most often decided: won twice, or won and drawn, by the same\n"
    "engine. Between near-equal builds most pairs split, one win each, and say nothing of which\n"
    "is stronger; a suite of the openings that decide more pairs makes a test of the same games\n"
    "sharper. Use the records of matches between builds as close as the ones to be tested.\n"
    "\n"
    "options:\n"
    "  --seed N            seed of the random openings (default 1)\n"
    "  --candidates N      random openings to judge (default 600)\n"
    "  --min-stones N      fewest stones of an opening, 1 to 8 (default 3)\n"
    "  --max-stones N      most stones of an opening, 1 to 8 (default 5)\n"
    "  --radius N          stones within N squares of the centre, 1 to 9 (default 3)\n"
    "  --depth N           the judging search's depth, 1 to 20 (default 8)\n"
    "  --band N            the most |score| kept, x's point of view, 0 to 5000 (default 300;\n"
    "                      a tempo is worth about 520)\n"
    "  --play-depths A,B[,...]\n"
    "                      the self-play games' depths, 1 to 20, at least two different\n"
    "                      (default 5,7)\n"
    "  --from-records PATH a match's records, or a file of one; again for more matches\n"
    "  --min-pairs N       with --from-records: the fewest pairs an opening kept was played\n"
    "                      in, 1 to 1000000 (default 10)\n"
    "  --min-decided P     with --from-records: the least share of those pairs decided, in\n"
    "                      per cent, 0 to 100 (default 30)\n"
    "  --out FILE          write the openings to FILE instead of standard output\n"
    "  --help              show this text\n"
    "\n"
    "exit status: 0 done, 1 a record unreadable, no opening kept or the output could not be\n"
    "written, 2 bad usage\n";

// Everything ParseArgs reads. Generates and Selects only record that an option of each mode
// appeared, so the mix can be rejected once all arguments have been seen.
struct TOpeningsArgs {
  bool Help = false;
  TBalancedSettings Settings;
  bool Generates = false;  // an option of the generation given
  std::vector<std::filesystem::path> Records;
  // The defaults here are the ones kOpeningsUsage promises: 10 pairs, 30 per cent.
  int MinPairs = 10;
  int MinDecidedPercent = 30;
  bool Selects = false;  // an option of the selection from records given
  std::string Out;
};

// "A,B[,...]": depths 1 to 20, at least two of them different.
std::optional<std::vector<int>> ParseDepths(std::string_view text) {
  // The list is split on commas, and each piece must be a number from 1 to 20, or the whole list
  // is rejected. For "5,7": the comma is at 1 and "5" is pushed; the prefix "5," is dropped; "7"
  // has no comma, so the npos substring takes all of it and the loop ends.
  std::vector<int> depths;
  for (;;) {
    const std::size_t comma = text.find(',');
    const auto depth = ParseNumber(text.substr(0, comma));
    if (!depth || *depth < 1 || *depth > 20) return std::nullopt;
    depths.push_back(static_cast<int>(*depth));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Only one differing value is needed: "5,5,7" is accepted as given, duplicates and order kept,
  // while "5" and "5,5" return nothing.
  for (const int depth : depths)
    if (depth != depths.front()) return depths;
  return std::nullopt;
}

// Returns the first error's message, or nothing when the arguments are valid. --help does not stop
// the loop, so "--help --bogus" still reports the bad option, and RunOpenings checks the error
// before the help.
std::optional<std::string> ParseArgs(TArgs args, TOpeningsArgs& parsed) {
  TBalancedSettings& settings = parsed.Settings;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      parsed.Help = true;
      continue;
    }
    // Every option other than --help falls into one of these three kinds and takes exactly one
    // value, the next argument.
    const bool text = arg == "--out" || arg == "--play-depths" || arg == "--from-records";
    const bool selection = arg == "--min-pairs" || arg == "--min-decided";
    const bool number = arg == "--seed" || arg == "--candidates" || arg == "--min-stones" ||
                        arg == "--max-stones" || arg == "--radius" || arg == "--depth" ||
                        arg == "--band";
    if (!text && !number && !selection) return "unknown option '" + std::string(arg) + "'";
    // Checked before ++i, so a trailing option never reads past the end of args.
    if (i + 1 >= args.size()) return std::string(arg) + " needs a value";
    const std::string_view value = args[++i];
    // Set before the value is validated; --out sets neither flag, so it goes with both modes.
    parsed.Generates |= number || arg == "--play-depths";
    parsed.Selects |= selection || arg == "--from-records";
    if (arg == "--out") {
      if (value.empty()) return "--out needs a file";
      parsed.Out = value;
    }
    if (arg == "--from-records") {
      if (value.empty()) return "--from-records needs a file or folder";
      parsed.Records.emplace_back(std::string(value));
    }
    if (selection) {
      // --min-pairs allows 1 to 1000000 and --min-decided allows 0 to 100, per cent.
      const int64_t most = arg == "--min-pairs" ? 1000000 : 100;
      const int64_t least = arg == "--min-pairs" ? 1 : 0;
      const auto n = ParseNumber(value);
      if (!n || *n < least || *n > most)
        return std::string(arg) + " takes a whole number from " + std::to_string(least) + " to " +
               std::to_string(most) + ", not '" + std::string(value) + "'";
      (arg == "--min-pairs" ? parsed.MinPairs : parsed.MinDecidedPercent) = static_cast<int>(*n);
    }
    if (arg == "--play-depths") {
      const auto depths = ParseDepths(value);
      if (!depths)
        return "--play-depths takes depths 1 to 20 separated by commas, at least two "
               "different, not '" +
               std::string(value) + "'";
      settings.PlayDepths = *depths;
    }
    if (!number) continue;
    // At most eight stones: x then has four, never five, and the centre's area holds them.
    const int64_t least = arg == "--seed" || arg == "--band" ? 0 : 1;
    const int64_t most = arg == "--seed"         ? 4294967295
                         : arg == "--candidates" ? 1000000
                         : arg == "--band"       ? 5000
                         : arg == "--depth"      ? 20
                         : arg == "--radius"     ? 9
                                                 : 8;
    const auto n = ParseNumber(value);
    if (!n || *n < least || *n > most)
      return std::string(arg) + " takes a whole number from " + std::to_string(least) + " to " +
             std::to_string(most) + ", not '" + std::string(value) + "'";
    if (arg == "--seed") settings.Seed = static_cast<uint32_t>(*n);
    if (arg == "--candidates") settings.Candidates = static_cast<int>(*n);
    if (arg == "--min-stones") settings.MinStones = static_cast<int>(*n);
    if (arg == "--max-stones") settings.MaxStones = static_cast<int>(*n);
    if (arg == "--radius") settings.Radius = static_cast<int>(*n);
    if (arg == "--depth") settings.JudgeDepth = static_cast<int>(*n);
    if (arg == "--band") settings.Band = static_cast<int>(*n);
  }
  // --from-records sets Selects itself, so this fires only for --min-pairs or --min-decided given
  // without any --from-records.
  if (parsed.Selects && parsed.Records.empty())
    return "--min-pairs and --min-decided choose among recorded openings: give --from-records";
  if (parsed.Selects && parsed.Generates)
    return "--from-records reads openings from records; the options that draw and judge new "
           "ones do not apply";
  // Checked in both modes: "--min-stones 6" alone fails against the default most of 5.
  if (settings.MinStones > settings.MaxStones)
    return "--min-stones (" + std::to_string(settings.MinStones) + ") is above --max-stones (" +
           std::to_string(settings.MaxStones) + ")";
  return std::nullopt;
}

// The opening's squares in order, one space between them; an empty opening gives an empty string.
std::string OpeningText(const TOpening& stones) {
  std::string text;
  for (const TSquare& stone : stones)
    text.append(text.empty() ? "" : " ").append(SquareText(stone));
  return text;
}

const char* VerdictText(TCandidateReport::TVerdict verdict) {
  switch (verdict) {
    case TCandidateReport::Duplicate:
      return "seen before";
    case TCandidateReport::Forced:
      return "decided";
    case TCandidateReport::OutOfBand:
      return "out of the band";
    case TCandidateReport::OneSided:
      return "one colour won every game";
    case TCandidateReport::Kept:
      return "kept";
  }
  // Reached only for a value outside the five listed verdicts.
  return "";
}

// The generated suite's text, a progress line per candidate on err.
std::string GeneratedSuite(TArgs args, const TBalancedSettings& settings, std::ostream& err) {
  // Running count of kept candidates, shown at the end of each progress line.
  int keptSoFar = 0;
  const auto progress = [&](const TCandidateReport& report) {
    // The bool adds 0 or 1.
    keptSoFar += report.Verdict == TCandidateReport::Kept;
    err << "candidate " << report.Index << "/" << settings.Candidates << " "
        << OpeningText(*report.Stones) << ": ";
    if (report.Verdict != TCandidateReport::Duplicate) err << "score " << report.Score << ", ";
    // This compares positions in the enum's declaration: only verdicts declared at or after
    // OneSided print the self-play counts, so reordering the enum changes which lines show them.
    if (report.Verdict >= TCandidateReport::OneSided)
      err << "x " << report.XWins << " o " << report.OWins << " draws " << report.Draws << ", ";
    err << VerdictText(report.Verdict) << " (" << keptSoFar << " kept)\n";
  };
  const std::vector<TBalancedOpening> kept = GenerateBalancedOpenings(settings, progress);

  std::ostringstream text;
  // Header lines start with '#'. They repeat the exact arguments, and since the same options give
  // the same openings, the header is enough to make the suite again.
  text << "# Openings the deep search judges close to even, made by:\n# zarvo openings";
  for (const std::string_view arg : args) text << ' ' << arg;
  text << "\n# seed " << settings.Seed << ": " << settings.Candidates << " random openings of "
       << settings.MinStones << " to " << settings.MaxStones << " stones within " << settings.Radius
       << " of the centre;\n# kept when the search at depth " << settings.JudgeDepth
       << " finds no forced win and |score| <= " << settings.Band
       << " for x, and\n# both colours win self-play games between depths";
  // The first depth follows a space and the rest follow commas: {5,7} prints " 5,7".
  for (std::size_t k = 0; k < settings.PlayDepths.size(); ++k)
    text << (k ? "," : " ") << settings.PlayDepths[k];
  text << ".\n# " << kept.size() << " openings; after each, its score for x and the self-play "
       << "wins of x and o.\n";
  for (const TBalancedOpening& opening : kept)
    text << OpeningText(opening.Stones) << "  # " << opening.Score << " x" << opening.XWins << " o"
         << opening.OWins << '\n';
  // Only the summary goes to err; the suite text goes back to RunOpenings, which writes it.
  err << kept.size() << " of " << settings.Candidates << " openings kept\n";
  return text.str();
}

// Fixed notation with one decimal: 3 of 8 gives "37.5 %". A whole of 0 gives "0.0 %" instead of
// dividing by zero.
std::string Percent(int part, int whole) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(1);
  text << (whole ? 100.0 * part / whole : 0.0) << " %";
  return text.str();
}

// The suite of the recorded openings that decided the most pairs; nothing, after the reason on
// err, when a record cannot be read or no opening is kept.
std::optional<std::string> SelectedSuite(TArgs args, const TOpeningsArgs& parsed,
                                         std::ostream& err) {
  // Records are grouped into matches by their parent folder. A match is handed to the tally when
  // the folder changes, so one folder's files must arrive together. A folder that came back later
  // would be tallied as a second match.
  TPairTally tally;
  std::vector<TGameRecord> match;
  std::filesystem::path folder;
  for (const auto& file : RecordFilesOf(parsed.Records)) {
    // On the first file the folder is still empty. A file given with a folder therefore triggers
    // an AddMatch of the empty vector, while a bare file name, whose parent path is empty, does
    // not.
    if (file.parent_path() != folder) {
      tally.AddMatch(match);
      match.clear();
      folder = file.parent_path();
    }
    // One unreadable record fails the whole command, exit 1, after ReadRecordFile has written its
    // reason to err.
    auto record = ReadRecordFile(file, "openings", err);
    if (!record) return std::nullopt;
    record->Messages.clear();  // thousands of games: keep what the tally needs
    record->Moves.clear();
    match.push_back(std::move(*record));
  }
  // The last folder's games are never followed by a change of folder, so they are added here.
  tally.AddMatch(match);
  // Openings played in fewer than MinPairs pairs, or with a decided share below MinDecidedPercent,
  // are left out.
  const std::vector<TOpeningPairs> kept =
      DecidedOpenings(tally, parsed.MinPairs, parsed.MinDecidedPercent);
  // An empty suite would only fail later, in the match that reads it.
  if (kept.empty()) {
    err << "zarvo openings: no opening played in at least " << parsed.MinPairs
        << " pairs decided at least " << parsed.MinDecidedPercent << " % of them ("
        << tally.Openings().size() << " openings, " << tally.Pairs() << " pairs read)\n";
    return std::nullopt;
  }
  // Totals over the kept openings only, for the decided share the header and the summary report
  // next to that of all openings.
  int keptPairs = 0, keptDecided = 0;
  for (const TOpeningPairs& opening : kept) {
    keptPairs += opening.Pairs;
    keptDecided += opening.Decided;
  }

  std::ostringstream text;
  text << "# Openings that decided the most game pairs in recorded matches, made by:\n"
       << "# zarvo openings";
  for (const std::string_view arg : args) text << ' ' << arg;
  text << "\n# " << kept.size() << " of " << tally.Openings().size()
       << " openings: played in at least " << parsed.MinPairs << " pairs, at least "
       << parsed.MinDecidedPercent
       << " % of them won by one engine.\n# All openings: " << tally.Pairs() << " pairs, "
       << Percent(tally.Decided(), tally.Pairs()) << " decided; these: " << keptPairs << " pairs, "
       << Percent(keptDecided, keptPairs)
       << " decided.\n# After each, its pairs and the pairs decided.\n";
  for (const TOpeningPairs& opening : kept)
    text << OpeningText(opening.Stones) << "  # " << opening.Pairs << " " << opening.Decided
         << '\n';
  err << kept.size() << " of " << tally.Openings().size() << " openings kept; pairs decided "
      << Percent(tally.Decided(), tally.Pairs()) << " of " << tally.Pairs() << " in all, "
      << Percent(keptDecided, keptPairs) << " of " << keptPairs << " on those kept";
  // Mentioned only when the count is nonzero, with "game" for exactly one.
  if (tally.UnpairedGames())
    err << "; " << tally.UnpairedGames() << (tally.UnpairedGames() == 1 ? " game" : " games")
        << " not in a pair";
  err << '\n';
  return text.str();
}

}  // namespace

// The order is: parse, with exit 2 before --help is even looked at; help; read the records; open
// the output; generate; write. Exit 1 covers an unreadable record, no opening kept, or a failed
// write.
int RunOpenings(TArgs args, std::ostream& out, std::ostream& err) {
  TOpeningsArgs parsed;
  if (const auto error = ParseArgs(args, parsed)) {
    err << "zarvo openings: " << *error << " (see 'zarvo openings --help')\n";
    return 2;
  }
  if (parsed.Help) {
    out << kOpeningsUsage;
    return 0;
  }
  // The records are read before the output is opened, which may lie among them.
  std::optional<std::string> selected;
  if (!parsed.Records.empty()) {
    selected = SelectedSuite(args, parsed, err);
    if (!selected) return 1;
  }
  // Opened before a generation, so that a wrong path does not cost the whole of it.
  std::ofstream file;
  if (!parsed.Out.empty()) {
    // Binary mode writes the '\n' line ends unchanged; trunc replaces any earlier suite.
    file.open(parsed.Out, std::ios::binary | std::ios::trunc);
    if (!file) {
      err << "zarvo openings: cannot write '" << parsed.Out << "'\n";
      return 1;
    }
  }
  // Generation runs only when no records were given; its progress goes to err as it goes.
  const std::string text = selected ? *selected : GeneratedSuite(args, parsed.Settings, err);

  std::ostream& sink = parsed.Out.empty() ? out : file;
  sink << text;
  // The flush makes a write error show on the stream's state before the check below. That check
  // also covers standard output.
  sink.flush();
  if (!sink) {
    err << "zarvo openings: cannot write '" << (parsed.Out.empty() ? "standard output" : parsed.Out)
        << "'\n";
    return 1;
  }
  return 0;
}

}  // namespace zarvo::tool
