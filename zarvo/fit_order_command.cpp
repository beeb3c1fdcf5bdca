// zarvo fit-order: the deep search's move-ordering weights fitted to the moves of recorded games.
#include <filesystem>
#include <iomanip>
#include <string>
#include <vector>

#include "tune/order_fit.h"
#include "zarvo/commands.h"
#include "zarvo/record_file.h"
#include "zarvo/text_args.h"

namespace zarvo::tool {
namespace {

// Printed whole for --help or -h, and nothing else is done then; the exit statuses it lists are
// the ones RunFitOrder returns.
constexpr std::string_view kFitOrderUsage =
    "usage: zarvo fit-order RECORD...\n"
    "\n"
    "Reads game records (files, or folders of them as 'zarvo match --records' writes them: every\n"
    "'.txt' file inside, in subfolders too, in name order) and fits the deep search's "
    "move-ordering\n"
    "weights to the moves the games went on with, by softmax regression: every position where the\n"
    "search would order quiet moves is a sample, the squares it would look at the choices and the\n"
    "move played the answer. Each game is read on its own board and rule. Every fifth game is "
    "held\n"
    "out to measure the current and the fitted weights (how often the move played comes first and\n"
    "among the first five); the fitted ones are printed as the source of kOrderWeights\n"
    "(deep/move_order.h), in the current ones' scale. The records of strong play teach the most:\n"
    "a match of the search against itself or a stronger engine.\n"
    "\n"
    "exit status: 0 done, 1 a record unreadable or no position to fit, 2 bad usage\n";

// Writes one array field as a line of a designated initializer: Attack holding {3, 1, 0} gives "
// .Attack = {3, 1, 0},". The separator is put before every value but the first.
template <std::size_t N>
void PrintArray(std::ostream& out, const char* name, const std::array<int, N>& values) {
  out << "    ." << name << " = {";
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
  out << "},\n";
}

}  // namespace

// Every argument that is not an option is a record path; "--help" anywhere wins, even after a
// path, and any other word beginning with '-' is refused with status 2, so a path that begins with
// '-' is taken as an option.
int RunFitOrder(TArgs args, std::ostream& out, std::ostream& err) {
  std::vector<std::filesystem::path> inputs;
  for (const std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << kFitOrderUsage;
      return 0;
    }
    if (arg.starts_with("-")) {
      err << "zarvo fit-order: unknown option '" << arg << "' (see 'zarvo fit-order --help')\n";
      return 2;
    }
    inputs.emplace_back(std::string(arg));
  }
  if (inputs.empty()) {
    err << "zarvo fit-order: no records given (see 'zarvo fit-order --help')\n";
    return 2;
  }

  tune::TOrderSamples train, test;
  int games = 0;
  // RecordFilesOf turns folders into their record files; the first record that cannot be read ends
  // the whole run with status 1, with no fit from the files read so far.
  for (const auto& file : RecordFilesOf(inputs)) {
    const auto record = ReadRecordFile(file, "fit-order", err);
    if (!record) return 1;
    // games++ % 5 == 4 holds for the 5th, 10th, 15th file and so on: with files 1 to 4 every
    // sample goes to train, and the 5th is the first held out.
    tune::AddOrderSamples(*record, games++ % 5 == 4 ? test : train);
  }
  // Fewer than five games leaves the test set empty; games that yield no position to order add
  // nothing to either set, so more games can still be too few.
  if (train.Positions.empty() || test.Positions.empty()) {
    err << "zarvo fit-order: too few positions to fit (" << games
        << " games; at least 5 with moves to order are needed)\n";
    return 1;
  }

  // The current weights go in so that both sets of weights are scored on the same held-out
  // positions, and the fitted ones come back in the current ones' scale.
  const tune::TOrderFit fit = tune::FitOrderWeights(train, test, deep::kOrderWeights);
  out << "games " << games << ", positions " << fit.TrainPositions << " fitted, "
      << fit.TestPositions << " held out\n";
  // The rates are fractions, printed as percentages with one decimal; setprecision(4) then holds
  // for the two log losses that follow.
  out << std::fixed << std::setprecision(1)
      << "move played first on the held-out games: current weights " << 100 * fit.CurrentFirst
      << " %, fitted " << 100 * fit.FittedFirst << " %\n"
      << "among the first five: current " << 100 * fit.CurrentTopFive << " %, fitted "
      << 100 * fit.FittedTopFive << " %\n"
      << std::setprecision(4) << "log loss: current " << fit.CurrentLoss << ", fitted "
      << fit.FittedLoss << '\n';
  const deep::TOrderWeights& w = fit.Weights;
  // The output is C++ source to paste into deep/move_order.h, with the fields in this order.
  out << "inline constexpr TOrderWeights kOrderWeights = {\n";
  PrintArray(out, "Attack", w.Attack);
  PrintArray(out, "Defend", w.Defend);
  out << "    .OwnLineValue = " << w.OwnLineValue << ",\n"
      << "    .OpponentLineValue = " << w.OpponentLineValue << ",\n";
  PrintArray(out, "NearOpponent", w.NearOpponent);
  PrintArray(out, "NearOwn", w.NearOwn);
  out << "};\n";
  return 0;
}

}  // namespace zarvo::tool
