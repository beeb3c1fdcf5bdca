#include "engine/classic_engine.h"

namespace zarvo {

std::optional<TSquare> TClassicEngine::Play(const TGame& game, const TThinkRequest& request,
                                            deep::TSearchResult* /*details*/) {
  // A fresh state for every move, its clock started when the request says.
  TEngineState state;
  state.Time.StartTime = request.Start;
  state.WorkDir = workDir_;
  TEngineOptions options;
  options.ProgramPath = programPath_;
  options.Seed = seed_;
  options.BudgetMs = request.BudgetMs;
  if (request.MaxDepth) options.MaxDepth = *request.MaxDepth;
  return play_(state, StoneCodeOf(game.ToMove()), BoardTextOf(game), options);
}

}  // namespace zarvo
