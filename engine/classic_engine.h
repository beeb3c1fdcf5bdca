// The classic move choice behind the engine interface: the position handed over as Zarvo2 reads
// it from "Plocha.dat", and the move chosen exactly as Zarvo2 would choose it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "driver/engine.h"
#include "engine/engine.h"

namespace zarvo {

class TClassicEngine : public TEngine {
 public:
  // The classic engine's call; tests put a recorder in its place.
  using TPlayFunction =
      std::function<TSquare(TEngineState&, int, const TBoardText&, const TEngineOptions&)>;

  // programPath: as argument 0 of Zarvo2 (it names the book); seed: none, from the clock.
  TClassicEngine(std::string programPath, std::optional<uint32_t> seed,
                 TPlayFunction play = PlayPosition)
      : programPath_(std::move(programPath)), seed_(seed), play_(std::move(play)) {}

  // Where the engine keeps what it writes between moves (the loss marker) and finds its time
  // file when the request has no budget.
  void SetWorkDir(std::filesystem::path folder) { workDir_ = std::move(folder); }

  // The game's board as a 20 x 20 board file (the classic engine plays on that) with its side to
  // move; the request's start, budget and depth limit. Always a square, which on a smaller board
  // or a full one may be no empty square of the game.
  std::optional<TSquare> Play(const TGame& game, const TThinkRequest& request,
                              deep::TSearchResult* details = nullptr) override;

 private:
  std::string programPath_;
  std::optional<uint32_t> seed_;
  TPlayFunction play_;
  std::filesystem::path workDir_;
};

}  // namespace zarvo
