/*
 * Keeps one game between a person and an engine for a web page: the stones in play order, the
 * game's record, and at most one pending think job. Each page request is first checked against the
 * page's view (its game id and stone count), then changes the state and calls Changed(). A job
 * waits in job_, is handed out once by TakeJob, and its progress and result come back by job id.
 * StartGame, TakeBack, EndGame and LoadRecord drop the job, so a late answer for it matches
 * nothing and is ignored. StateJson turns the whole state into the page's JSON.
 */
#include "serve/game_session.h"

#include <sstream>

#include "deep/deep_search.h"
#include "match/game_rules.h"
#include "serve/json_text.h"

namespace zarvo::serve {
namespace {

using namespace zarvo::match;

// The game of the stones in play order on the session's board.
TGame GameOf(const std::vector<TSquare>& stones, const TGameSettings& settings) {
  // The game is rebuilt from the full stone list on every call, so it always matches stones_ and
  // the board rule of the settings passed.
  return GameOfStones(stones, settings.BoardSize, settings.BoardSize,
                      RuleOf(settings.ExactlyFive, false));
}

// Only 'x' gives XWins and any other character gives OWins, so callers pass 'x' or 'o'.
TOutcome WinOf(char colour) {
  return colour == 'x' ? TOutcome::XWins : TOutcome::OWins;
}

std::string_view KindName(TJobKind kind) {
  switch (kind) {
    case TJobKind::Move:
      return "move";
    case TJobKind::Hint:
      return "hint";
    case TJobKind::Analysis:
      return "analysis";
  }
  // Reached only for a value outside the enum, which is then shown as a move job.
  return "move";
}

// Yields object members without braces, so callers splice them into a larger object. Win and
// winBound go with each score so the page can tell a won or lost score from an ordinary one.
std::string SearchJson(const TSearchInfo& info) {
  return "\"depth\":" + std::to_string(info.Depth) + ",\"score\":" + std::to_string(info.Score) +
         ",\"win\":" + std::to_string(deep::kWinScore) +
         ",\"winBound\":" + std::to_string(deep::kWinBound) +
         ",\"nodes\":" + std::to_string(info.Nodes) + ",\"ms\":" + std::to_string(info.ElapsedMs) +
         ",\"line\":" + JsonSquares(info.Line);
}

// What the person is told when the engine's answer loses it the game.
std::string FaultNotice(const TAnswer& answer, TEndReason reason, bool firstAnswer) {
  // The detail is added only when the engine gave one, and the sentence is always closed with a
  // period.
  std::string notice = "The engine lost by " + std::string(ReasonName(reason));
  if (!answer.Detail.empty()) notice += ": " + answer.Detail;
  notice += ".";
  // A program that never answered its first move may be of the other kind.
  if (firstAnswer && reason != TEndReason::IllegalMove)
    notice +=
        " It may never have started: a brain is named pipe:PATH, a move-file program file:PATH.";
  return notice;
}

}  // namespace

TGameSession::TGameSession(const TGameSettings& settings, std::string engineLabel,
                           uint64_t firstGameId, bool opponentAnySize)
    : engineLabel_(std::move(engineLabel)),
      opponentAnySize_(opponentAnySize),
      gameId_(firstGameId) {
  // StartGame increments gameId_ before using it, so the first game's id is firstGameId + 1.
  StartGame(settings, {});
}

char TGameSession::SideToMove() const {
  // The colour follows from the stone count alone, opening stones included.
  return ColourOfStone(stones_.size());
}

// Settings are not checked here: NewGame checks them first, and PlayFrom copies settings that were
// checked or loaded.
void TGameSession::StartGame(const TGameSettings& settings, std::vector<TSquare> opening) {
  settings_ = settings;
  // A new id makes every page of the previous game fail CheckView with 409.
  ++gameId_;
  review_ = false;
  // The opening is copied into stones_ before it is moved into the record below.
  stones_ = opening;
  five_.clear();
  over_ = false;
  notice_.clear();
  record_ = {};
  record_.XEngine = settings.HumanColour == 'x' ? "human" : engineLabel_;
  record_.OEngine = settings.HumanColour == 'o' ? "human" : engineLabel_;
  record_.Opening = std::move(opening);
  record_.BoardSize = settings.BoardSize;
  record_.ExactlyFive = settings.ExactlyFive;
  // A job of the game before is dropped when it ends.
  job_.reset();
  progress_.reset();
  finding_.reset();
  // Runs after the job reset, so a move job it queues for the new game is not cleared.
  EngineToMoveIfItsTurn();
  Changed();
}

TReply TGameSession::NewGame(const TGameSettings& settings) {
  // The checks run in order and the first one that fails is returned; on any refusal nothing
  // changes.
  if (settings.BoardSize < kSmallestBoard || settings.BoardSize > kBoardSize)
    return TRefusal{400, "The board is " + std::to_string(kSmallestBoard) + " to " +
                             std::to_string(kBoardSize) + " squares wide."};
  if (!opponentAnySize_ && settings.BoardSize != kBoardSize)
    return TRefusal{400, "The engine (" + engineLabel_ + ") plays on the " +
                             std::to_string(kBoardSize) + " x " + std::to_string(kBoardSize) +
                             " board only: a move-file program knows no other size."};
  if (settings.HumanColour != 'x' && settings.HumanColour != 'o')
    return TRefusal{400, "You play x or o."};
  // 3'600'000 ms is one hour.
  if (settings.MoveTimeMs < 1 || settings.MoveTimeMs > 3'600'000)
    return TRefusal{400, "The engine's time is 1 ms to an hour."};
  StartGame(settings, {});
  return std::nullopt;
}

TReply TGameSession::CheckView(const TClientView& view) const {
  // Both the game id and the stone count must match, so a page from another tab that lags by even
  // one stone is refused.
  if (view.GameId != gameId_)
    return TRefusal{409,
                    "This page shows a game that is no longer on the board (another tab or window "
                    "started a new one or opened a record). Reload the page.",
                    true};
  if (view.Stones != static_cast<int>(stones_.size()))
    return TRefusal{409,
                    "This page's board is out of date (the game went on in another tab or "
                    "window). Reload the page.",
                    true};
  return std::nullopt;
}

// Order matters for the message: a stale view is reported before review mode, a finished game or a
// pending job.
TReply TGameSession::CheckPlayable(const TClientView& view) const {
  if (auto refusal = CheckView(view)) return refusal;
  if (review_)
    return TRefusal{409,
                    "This is a recorded game: step through it, or press 'Play from here' to "
                    "play on from the position shown."};
  if (over_)
    return TRefusal{409, "The game is over (" + std::string(OutcomeName(record_.Outcome)) +
                             "). Start a new game or take back."};
  if (job_ && job_->Kind == TJobKind::Move)
    return TRefusal{409, "The engine is thinking; wait for its move."};
  if (job_) return TRefusal{409, "The engine is still thinking about a hint; wait a moment."};
  return std::nullopt;
}

TReply TGameSession::Place(const TClientView& view, TSquare square) {
  // 1. The page's view, the game's state, the square.
  if (auto refusal = CheckPlayable(view)) return refusal;
  const int size = settings_.BoardSize;
  if (square.X < 0 || square.X >= size || square.Y < 0 || square.Y >= size)
    return TRefusal{400, SquareText(square) + " is off the board: X and Y go from 0 to " +
                             std::to_string(size - 1) + "."};
  // The board is rebuilt from stones_ just to test that the square is empty.
  const TGame board = GameOf(stones_, settings_);
  if (!board.IsEmpty(square))
    return TRefusal{409, SquareText(square) + " is taken; choose an empty square."};

  // 2. The stone; five or a full board ends the game, otherwise the engine is to move.
  const auto thought =
      std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - turnStart_);
  stones_.push_back(square);
  record_.Moves.push_back({square, thought.count()});
  // The previous finding belongs to an older position, so it is cleared.
  finding_.reset();
  notice_.clear();
  // Only lines through the new stone are checked, under the settings' ExactlyFive rule.
  five_ = FiveThrough(GameOf(stones_, settings_), square, settings_.ExactlyFive);
  if (!five_.empty()) {
    EndGame(WinOf(settings_.HumanColour), TEndReason::Five, RunText(five_));
    notice_ = "Five in a row: you win!";
  } else if (static_cast<int>(stones_.size()) == size * size) {
    EndGame(TOutcome::Draw, TEndReason::FullBoard, "no empty square left");
  } else {
    EngineToMoveIfItsTurn();
  }
  Changed();
  return std::nullopt;
}

TReply TGameSession::TakeBack(const TClientView& view) {
  if (auto refusal = CheckView(view)) return refusal;
  if (review_)
    return TRefusal{409, "This is a recorded game; press 'Play from here' to play on from it."};
  // Move i of the record is stone opening + i, so its colour is ColourOfStone(opening + i).
  // Opening stones are never counted, which means they can never be taken back.
  const std::size_t opening = record_.Opening.size();
  bool humanMoved = false;
  for (std::size_t i = 0; i < record_.Moves.size(); ++i)
    humanMoved |= ColourOfStone(opening + i) == settings_.HumanColour;
  if (!humanMoved) return TRefusal{409, "Nothing to take back."};
  // Back to the person's turn before their last move; a thinking engine's answer is dropped.
  do {
    record_.Moves.pop_back();
    stones_.pop_back();
  } while (!record_.Moves.empty() && SideToMove() != settings_.HumanColour);
  // The pending job is dropped; its later JobFinished no longer finds a matching id.
  job_.reset();
  progress_.reset();
  finding_.reset();
  five_.clear();
  over_ = false;
  notice_ = "Taken back.";
  // With every move taken back, the opening may leave the engine to move, and then its move is
  // queued again.
  EngineToMoveIfItsTurn();
  Changed();
  return std::nullopt;
}

TReply TGameSession::Resign(const TClientView& view) {
  if (auto refusal = CheckView(view)) return refusal;
  if (review_) return TRefusal{409, "This is a recorded game; there is nothing to resign."};
  if (over_) return TRefusal{409, "The game is already over."};
  // The engine, being the other colour, is the winner.
  EndGame(WinOf(OtherColour(settings_.HumanColour)), TEndReason::Resigned, "the human resigned");
  notice_ = "You resigned.";
  Changed();
  return std::nullopt;
}

TReply TGameSession::AskHint(const TClientView& view) {
  if (auto refusal = CheckPlayable(view)) return refusal;
  // CheckPlayable has already ensured that no job is pending, so a hint never replaces a move job.
  QueueJob(TJobKind::Hint, stones_);
  Changed();
  return std::nullopt;
}

// The refusal is written only when nullopt is returned.
std::optional<std::string> TGameSession::RecordText(TRefusal& refusal) const {
  if (!over_) {
    refusal = {409, "The game is not over yet: a record keeps a finished game (resign to end it)."};
    return std::nullopt;
  }
  return match::RecordText(record_);
}

TReply TGameSession::LoadRecord(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string error;
  auto record = ParseRecord(in, error);
  // A parse failure leaves the session unchanged.
  if (!record) return TRefusal{400, "That file is no game record: " + error + "."};
  // 1. The game it was played in: its board and rule, as the record says.
  const std::vector<TSquare> stones = record->Stones();
  // Only the board size and the rule come from the record; the person's colour and the move time
  // stay from the previous settings and carry into PlayFrom.
  settings_.BoardSize = record->BoardSize;
  settings_.ExactlyFive = record->ExactlyFive;
  // 2. The record becomes the game shown, its end as recorded.
  ++gameId_;
  // Review mode makes Place, TakeBack and Resign refuse until PlayFrom starts a game.
  review_ = true;
  stones_ = stones;
  five_ = record->WinningLine();  // by the record's rule, renju's among them
  over_ = true;
  record_ = std::move(*record);
  job_.reset();
  progress_.reset();
  finding_.reset();
  notice_ = "Game " + std::to_string(record_.Number) + ": " + record_.XEngine + " (x) against " +
            record_.OEngine + " (o), " + std::string(OutcomeName(record_.Outcome)) + " (" +
            std::string(ReasonName(record_.Reason)) + ").";
  Changed();
  return std::nullopt;
}

TReply TGameSession::Analyse(const TClientView& view, int at) {
  if (auto refusal = CheckView(view)) return refusal;
  // `at` counts stones, so at == stones_.size() means the position shown now. Unlike a hint,
  // analysis is also allowed in review mode and after the game is over.
  if (at < 0 || at > static_cast<int>(stones_.size()))
    return TRefusal{400, "There is no position after " + std::to_string(at) + " stones here."};
  if (job_ && job_->Kind == TJobKind::Move)
    return TRefusal{409, "The engine is thinking; wait for its move."};
  if (job_) return TRefusal{409, "The engine is still thinking; wait a moment."};
  // A full board has no move to search for; e.g. at == 225 on a 15-wide board.
  if (at == settings_.BoardSize * settings_.BoardSize)
    return TRefusal{409, "The board is full: there is nothing to analyse."};
  // The job gets only the first `at` stones.
  QueueJob(TJobKind::Analysis, {stones_.begin(), stones_.begin() + at});
  Changed();
  return std::nullopt;
}

TReply TGameSession::PlayFrom(const TClientView& view, int at) {
  if (auto refusal = CheckView(view)) return refusal;
  if (at < 0 || at > static_cast<int>(stones_.size()))
    return TRefusal{400, "There is no position after " + std::to_string(at) + " stones here."};
  std::vector<TSquare> opening(stones_.begin(), stones_.begin() + at);
  // A five through the last stone means that position is already decided.
  if (!opening.empty() &&
      !FiveThrough(GameOf(opening, settings_), opening.back(), settings_.ExactlyFive).empty())
    return TRefusal{409, "The game was already won in that position."};
  if (at == settings_.BoardSize * settings_.BoardSize)
    return TRefusal{409, "The board is full in that position."};
  // Copying settings_ carries a loaded record's board size and rule into the new game.
  TGameSettings settings = settings_;
  // The person takes the side to move, so the engine does not move at once and the person plays on
  // from the position shown.
  settings.HumanColour = ColourOfStone(opening.size());
  StartGame(settings, std::move(opening));
  return std::nullopt;
}

void TGameSession::QueueJob(TJobKind kind, std::vector<TSquare> stones) {
  // Ids only grow, so a result for a replaced job never matches the new one; jobTaken_ lets
  // TakeJob hand the new job out exactly once.
  job_ = TThinkJob{nextJobId_++, kind, gameId_, std::move(stones), settings_};
  jobTaken_ = false;
  progress_.reset();
}

void TGameSession::EngineToMoveIfItsTurn() {
  // turnStart_ is reset even when the engine is to move, and then it times only that turn.
  turnStart_ = TClock::now();
  if (!over_ && !review_ && SideToMove() != settings_.HumanColour)
    QueueJob(TJobKind::Move, stones_);
}

void TGameSession::EndGame(TOutcome outcome, TEndReason reason, std::string detail) {
  over_ = true;
  record_.Outcome = outcome;
  record_.Reason = reason;
  record_.Detail = std::move(detail);
  // Ending the game drops any job, so an engine answer that comes in later is ignored; the notice
  // is left to the caller.
  job_.reset();
  progress_.reset();
}

std::optional<TThinkJob> TGameSession::TakeJob() {
  if (!job_ || jobTaken_) return std::nullopt;
  jobTaken_ = true;
  // job_ stays set until JobFinished, so StateJson keeps showing "thinking" while the job runs.
  return job_;
}

void TGameSession::JobProgressed(uint64_t jobId, const TSearchInfo& info) {
  if (!job_ || job_->Id != jobId) return;
  progress_ = info;
  Changed();
}

void TGameSession::JobFinished(uint64_t jobId, const TJobResult& result) {
  if (!job_ || job_->Id != jobId) return;
  // The job is moved out and cleared first, so ApplyEngineAnswer and the state it leaves never see
  // it as pending.
  const TThinkJob job = std::move(*job_);
  job_.reset();
  progress_.reset();
  if (job.Kind == TJobKind::Move) {
    ApplyEngineAnswer(job, result);
  } else if (result.Answer.Kind == TAnswerKind::Move) {
    // At is the number of stones the search saw; a result without search info gets an empty one.
    finding_ = TFinding{job.Kind, static_cast<int>(job.Stones.size()), result.Answer.Square,
                        result.Search.value_or(TSearchInfo{})};
  } else {
    notice_ = "The search found no move" +
              (result.Answer.Detail.empty() ? std::string() : ": " + result.Answer.Detail) + ".";
  }
  Changed();
}

void TGameSession::ApplyEngineAnswer(const TThinkJob& job, const TJobResult& result) {
  const TAnswer& answer = result.Answer;
  const char engine = OtherColour(settings_.HumanColour);
  const TOutcome humanWins = WinOf(settings_.HumanColour);
  // The answer counts as the first only while no recorded move after the opening is the engine's
  // colour.
  bool firstAnswer = true;
  for (std::size_t i = 0; i < record_.Moves.size(); ++i)
    firstAnswer &= ColourOfStone(record_.Opening.size() + i) != engine;
  // Every loss takes the same path: the notice is built from the reason, and the game is ended as
  // the person's win.
  const auto lost = [&](TEndReason reason, std::string detail) {
    TAnswer shown = answer;
    shown.Detail = detail;
    notice_ = FaultNotice(shown, reason, firstAnswer) + " You win by default.";
    EndGame(humanWins, reason, std::move(detail));
  };

  // 1. An answer that is no move loses, as in a match.
  if (const auto loss = LossOfAnswer(answer.Kind)) return lost(*loss, answer.Detail);

  // 2. So does a square off this board or a taken one: the board never shows it.
  const TSquare square = answer.Square;
  const int size = job.Settings.BoardSize;
  if (square.X < 0 || square.X >= size || square.Y < 0 || square.Y >= size)
    return lost(TEndReason::IllegalMove, "answered " + SquareText(square) + ", off the board");
  // Emptiness is tested against the current stones_, which the person cannot change while the move
  // job is pending.
  if (!GameOf(stones_, settings_).IsEmpty(square))
    return lost(TEndReason::IllegalMove, "answered " + SquareText(square) + ", an occupied square");

  // 3. The move stands.
  stones_.push_back(square);
  // The time recorded is the engine's own reported time, not the session clock.
  record_.Moves.push_back({square, answer.ElapsedMs});
  // A move with search info replaces the finding, its At being the stone count before the move.
  if (result.Search)
    finding_ =
        TFinding{TJobKind::Move, static_cast<int>(job.Stones.size()), square, *result.Search};
  five_ = FiveThrough(GameOf(stones_, settings_), square, settings_.ExactlyFive);
  if (!five_.empty()) {
    EndGame(WinOf(engine), TEndReason::Five, RunText(five_));
    notice_ = "Five in a row: the engine wins.";
  } else if (static_cast<int>(stones_.size()) == size * size) {
    EndGame(TOutcome::Draw, TEndReason::FullBoard, "no empty square left");
  } else {
    // Starts the clock for the person's next move.
    turnStart_ = TClock::now();
  }
}

std::string TGameSession::StateJson() const {
  std::string json = "{";
  // A comma goes before every field but the first, since json holds more than "{" after it. Values
  // are inserted as given, so callers pass text that is already JSON.
  const auto field = [&json](std::string_view name, const std::string& value) {
    if (json.size() > 1) json += ',';
    json += JsonString(name) + ":" + value;
  };
  const auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  field("version", std::to_string(version_));
  // A string: a page's numbers are doubles and a game id may be larger than they hold exactly.
  field("game", JsonString(std::to_string(gameId_)));
  field("mode", JsonString(review_ ? "review" : "play"));
  field("boardSize", std::to_string(settings_.BoardSize));
  field("exactlyFive", flag(settings_.ExactlyFive));
  field("human", JsonString(std::string(1, settings_.HumanColour)));
  field("engine", JsonString(engineLabel_));
  field("moveTimeMs", std::to_string(settings_.MoveTimeMs));
  field("xPlayer", JsonString(record_.XEngine));
  field("oPlayer", JsonString(record_.OEngine));
  field("stones", JsonSquares(stones_));
  field("opening", std::to_string(record_.Opening.size()));
  field("toMove", JsonString(std::string(1, SideToMove())));
  field("over", flag(over_));
  // Result, reason and detail appear only for a finished game.
  if (over_) {
    field("result", JsonString(OutcomeName(record_.Outcome)));
    field("reason", JsonString(ReasonName(record_.Reason)));
    field("detail", JsonString(record_.Detail));
  }
  field("five", JsonSquares(five_));
  // "at" is the stone count of the position the job searches, which differs from the board's count
  // for an analysis.
  if (job_) {
    std::string thinking = "{\"kind\":" + JsonString(KindName(job_->Kind)) +
                           ",\"at\":" + std::to_string(job_->Stones.size());
    if (progress_) thinking += "," + SearchJson(*progress_);
    field("thinking", thinking + "}");
  } else {
    field("thinking", "null");
  }
  if (finding_) {
    field("finding", "{\"kind\":" + JsonString(KindName(finding_->Kind)) +
                         ",\"at\":" + std::to_string(finding_->At) + ",\"move\":[" +
                         std::to_string(finding_->Move.X) + "," + std::to_string(finding_->Move.Y) +
                         "]," + SearchJson(finding_->Search) + "}");
  } else {
    field("finding", "null");
  }
  field("notice", JsonString(notice_));
  return json + "}";
}

}  // namespace zarvo::serve
