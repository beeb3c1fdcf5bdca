/*
 * Benchmarks the deep search over a suite of positions. One search object and one board are
 * reused: each position is replayed onto a reset board and searched to a fixed depth with the
 * table cleared. Each position prints as a row, while node and time totals accumulate for the
 * summary rates printed after the loop.
 */
#include "zarvo/deep_bench.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <memory>

#include "deep/deep_search.h"
#include "engine/search_text.h"

namespace zarvo::tool {

int RunDeepBench(const std::vector<std::vector<TSquare>>& suite, int depth, std::ostream& out,
                 int threads) {
  out << std::setw(4) << "#" << std::setw(8) << "stones" << std::setw(8) << "move" << std::setw(7)
      << "depth" << std::setw(12) << "nodes" << std::setw(12) << "solver" << std::setw(10) << "ms"
      << '\n';
  auto search = std::make_unique<deep::TDeepSearch>(std::size_t{16} << 20);
  search->SetThreads(threads);
  auto board = std::make_unique<deep::TDeepBoard>(kBoardSize, kBoardSize, deep::TRule::Freestyle);
  uint64_t searchNodes = 0, solverNodes = 0;
  double totalMs = 0, rootChecksMs = 0;
  for (std::size_t k = 0; k < suite.size(); ++k) {
    *board = deep::TDeepBoard(kBoardSize, kBoardSize, deep::TRule::Freestyle);
    for (const TSquare& move : suite[k]) {
      const deep::TSquareIndex square = deep::SquareAt(move.X, move.Y);
      // Moves onto an occupied square are skipped rather than played, so a repeated square in a
      // suite entry does not reach Move.
      if (board->IsEmpty(square)) board->Move(square);
    }
    search->Clear();  // every position on its own, so the total does not depend on the order
    deep::TSearchLimits limits;
    // 2^40 ms is over thirty years, so only MaxDepth ends the search.
    limits.SoftMs = limits.HardMs = int64_t{1} << 40;
    limits.MaxDepth = depth;
    limits.RootVctNodes = 300'000;
    const deep::TSearchResult result = search->Think(*board, limits);
    // Wall time runs from limits.Start to now, so it covers the whole Think call, the root's
    // solver checks included.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - limits.Start)
            .count();
    searchNodes += static_cast<uint64_t>(result.SearchNodes);
    solverNodes += static_cast<uint64_t>(result.SolverNodes);
    totalMs += ms;
    rootChecksMs += std::chrono::duration<double, std::milli>(result.RootChecks).count();
    out << std::setw(4) << k + 1 << std::setw(8) << suite[k].size() << std::setw(8)
        << SquareText(result.Move) << std::setw(7) << result.Depth << std::setw(12)
        << result.SearchNodes << std::setw(12) << result.SolverNodes << std::setw(10) << std::fixed
        << std::setprecision(1) << ms << '\n';
  }
  const uint64_t nodes = searchNodes + solverNodes;
  out << "\npositions: " << suite.size() << "\ndepth: " << depth << "\nnodes: " << searchNodes
      << "\nsolver nodes: " << solverNodes << "\ntime: " << std::fixed << std::setprecision(0)
      << totalMs << " ms\nnodes per second: "
      << static_cast<uint64_t>(totalMs > 0 ? nodes / (totalMs / 1000) : 0)
      << " (solver nodes included)\n";
  if (threads == 1) {
    // The root's solvers take most of the suite's time: the search's own rate leaves them out.
    const double searchMs = std::max(0.0, totalMs - rootChecksMs);
    out << "search time: " << searchMs
        << " ms (after the root's solvers)\nsearch nodes per second: "
        << static_cast<uint64_t>(searchMs > 0 ? searchNodes / (searchMs / 1000) : 0) << '\n';
    // Printed only single-threaded, where the alpha-beta node count repeats from run to run.
    out << "Bench: " << searchNodes << '\n';
  } else {
    out << "threads: " << threads << '\n';
  }
  return 0;
}

}  // namespace zarvo::tool
