// zarvo fit-eval: the deep evaluation's weights fitted to the results of recorded games.
#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tune/eval_fit.h"
#include "zarvo/commands.h"
#include "zarvo/record_file.h"
#include "zarvo/text_args.h"

namespace zarvo::tool {
namespace {

// Printed to out for --help or -h, which returns 0 before any later argument is looked at.
constexpr std::string_view kFitEvalUsage =
    "usage: zarvo fit-eval [--search-percent P] [--prior R] RECORD...\n"
    "\n"
    "Reads game records (files, or folders of them as 'zarvo match --records' writes them: every\n"
    "'.txt' file inside, in subfolders too, in name order; the pictures and other files beside\n"
    "them are passed over) and fits the deep search's evaluation weights to the games' results\n"
    "by logistic regression: every position the search would evaluate is a sample, with the\n"
    "result for the side to move. Each game is read on its own board and rule, as its record\n"
    "says (a record without them: 20 x 20 freestyle). Every fifth game is held out to measure the\n"
    "current and the fitted weights; the fitted ones are printed as the source of kEvalWeights\n"
    "(deep/evaluation.h) and kSquareValues (deep/square_values.h, what an empty square is worth\n"
    "by the four line patterns on it), in the current ones' scale. Games that did not end on the "
    "board (a\n"
    "forfeit) are left out.\n"
    "\n"
    "  --search-percent P  fit each position to P % the score the search gave it when the move\n"
    "                      was chosen (read as a win probability) and the rest its result, where\n"
    "                      the record's messages say the score (0 to 100; default 0, the results\n"
    "                      alone); the held-out loss is still that of the results\n"
    "  --prior R           hold every weight and square value near its current value with a\n"
    "                      ridge of R (1 to 100000) instead of near zero: a few thousand games\n"
    "                      then adjust the current evaluation rather than fit a new one\n"
    "\n"
    "exit status: 0 done, 1 a record unreadable or no position to fit, 2 bad usage\n";

// An array as a designated initializer, twenty values a line.
template <class T, std::size_t N>
void PrintArray(std::ostream& out, const char* name, const std::array<T, N>& values) {
  out << "    ." << name << " = {";
  for (std::size_t i = 0; i < N; ++i)
    out << (i == 0 ? "" : i % 20 == 0 ? ",\n           " : ", ") << values[i];
  out << "},\n";
}

}  // namespace

// Parses options and record paths, reads every record into training and held-out samples, fits the
// weights, and prints the losses followed by the fitted arrays as source.
int RunFitEval(TArgs args, std::ostream& out, std::ostream& err) {
  std::vector<std::filesystem::path> inputs;
  int64_t searchPercent = 0, priorRidge = 0;
  // Options and paths may be interleaved; a repeated option keeps its last value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out << kFitEvalUsage;
      return 0;
    }
    if (arg == "--search-percent" || arg == "--prior") {
      const bool percent = arg == "--search-percent";
      const int64_t low = percent ? 0 : 1, high = percent ? 100 : 100'000;
      // An option given as the last argument has no value and is reported like a bad one, with
      // exit status 2.
      const std::optional<int64_t> value =
          i + 1 < args.size() ? ParseDecimalIn(args[i + 1], low, high) : std::nullopt;
      if (!value) {
        err << "zarvo fit-eval: " << arg << " needs a number from " << low << " to " << high
            << '\n';
        return 2;
      }
      (percent ? searchPercent : priorRidge) = *value;
      // Skips the value just consumed.
      ++i;
      continue;
    }
    if (arg == "--board" || arg == "--exact-five") {
      err << "zarvo fit-eval: " << arg
          << " is not needed: every record says its board and rule (add 'Board: N' or 'Rule: "
             "exactly five' before the opening of a record that does not)\n";
      return 2;
    }
    // Any other argument starting with '-' is refused, so a record path beginning with '-' cannot
    // be given as it stands.
    if (arg.starts_with("-")) {
      err << "zarvo fit-eval: unknown option '" << arg << "' (see 'zarvo fit-eval --help')\n";
      return 2;
    }
    inputs.emplace_back(std::string(arg));
  }
  if (inputs.empty()) {
    err << "zarvo fit-eval: no records given (see 'zarvo fit-eval --help')\n";
    return 2;
  }

  // Folders are expanded here into their record files, so only files reach the loop below.
  const std::vector<std::filesystem::path> files = RecordFilesOf(inputs);

  // One record at a time; only its positions are kept, packed.
  tune::TSampleSet train, test;
  int games = 0, leftOut = 0;
  for (const auto& file : files) {
    // The first unreadable record ends the command with status 1; the message goes to err through
    // ReadRecordFile.
    const auto record = ReadRecordFile(file, "fit-eval", err);
    if (!record) return 1;
    const std::vector<tune::TEvalSample> samples = tune::SamplesOf(*record);
    // A game with no samples counts as left out and does not advance games, so the one-in-five
    // split runs over games that have positions.
    if (samples.empty()) {
      ++leftOut;
      continue;
    }
    // Games 5, 10, 15 and so on go to the held-out set. With four games or fewer, test stays empty
    // and the check below fails.
    auto& into = games++ % 5 == 4 ? test : train;
    for (const tune::TEvalSample& sample : samples) into.Add(sample);
  }
  // Both sets must hold positions, because the fit measures its loss on the held-out set.
  if (train.Size() == 0 || test.Size() == 0) {
    err << "zarvo fit-eval: too few positions to fit (" << games
        << " games with positions; at least 5 are needed)\n";
    return 1;
  }

  // The percentage becomes a fraction, so 30 gives 0.3. A ridge of 0 keeps the default of holding
  // terms near zero described in the usage text.
  const tune::TEvalFit fit = tune::FitEvalWeights(
      train, test, deep::kEvalWeights, deep::kSquareValues,
      static_cast<double>(searchPercent) / 100, static_cast<double>(priorRidge));
  out << "games " << games << " (" << leftOut << " left out), positions " << fit.TrainSamples
      << " fitted, " << fit.TestSamples << " held out\n";
  if (priorRidge > 0) out << "every term held near its current value, ridge " << priorRidge << "\n";
  if (searchPercent > 0)
    out << "search scores: " << fit.ScoredTrainSamples << " of the fitted positions, each "
        << searchPercent << " % of its target\n";
  // Log losses are printed to four decimals; a coin is the baseline to beat.
  out << std::fixed << std::setprecision(4) << "log loss on the held-out games: a coin "
      << fit.CoinLoss << ", current weights " << fit.CurrentLoss << ", fitted " << fit.FittedLoss
      << '\n';
  // Precision 0 also carries over to the fixed-notation weights printed below.
  out << std::setprecision(0) << "scale " << fit.Scale
      << " (the evaluation that reads as odds of e to 1)\n";
  const deep::TEvalWeights& w = fit.Weights;
  out << "inline constexpr TEvalWeights kEvalWeights = {\n";
  PrintArray(out, "Own", w.Own);
  PrintArray(out, "Opponent", w.Opponent);
  PrintArray(out, "OwnAny", w.OwnAny);
  PrintArray(out, "OpponentAny", w.OpponentAny);
  PrintArray(out, "OwnTwoOrMore", w.OwnTwoOrMore);
  PrintArray(out, "OpponentTwoOrMore", w.OpponentTwoOrMore);
  // Three levels of braces: the member, the outer array and each inner array. With a 2 x 2 table
  // the output reads ".Strongest = {{{a, b},", then "{c, d}}},".
  out << "    .Strongest = {{";
  for (std::size_t own = 0; own < w.Strongest.size(); ++own) {
    out << (own ? "},\n                   {" : "{");
    for (std::size_t i = 0; i < w.Strongest[own].size(); ++i)
      out << (i ? ", " : "") << w.Strongest[own][i];
  }
  out << "}}},\n";
  // The three scalar weights close the initializer, then the square values follow as a second one.
  out << "    .LineValuePercent = " << w.LineValuePercent << ",\n"
      << "    .UnansweredOpenFour = " << w.UnansweredOpenFour << ",\n"
      << "    .Tempo = " << w.Tempo << ",\n};\n";
  out << "inline constexpr TSquareValues kSquareValues = {\n";
  PrintArray(out, "Own", fit.SquareValues.Own);
  PrintArray(out, "Opponent", fit.SquareValues.Opponent);
  out << "};\n";
  return 0;
}

}  // namespace zarvo::tool
