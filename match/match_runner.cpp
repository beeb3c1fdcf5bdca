/*
 * Runs a match: deals game pairs to shards, gives each game its opening, and plays the games on
 * one or more threads. Each thread has its own pair of players from the factory and takes the next
 * game number under a shared mutex. TMatchGame plays a game, asking the side to move through its
 * player and judging time, legality, renju forbidden moves and fives. Finished records and
 * per-engine statistics join the shared result under the same mutex. Odd game numbers give the
 * factory's engine 0 the x stones and even ones give them to engine 1, and the two games of each
 * pair share an opening.
 */
#include "match/match_runner.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "match/game_rules.h"

namespace zarvo::match {
namespace {

class TMatchGame {
 public:
  TMatchGame(int number, std::array<TPlayer*, 2> players, std::array<TEngineStats*, 2> stats,
             const TOpening& opening, const TMatchOptions& options)
      : players_(players),
        stats_(stats),
        options_(options),
        board_(GameOfStones(opening, options.BoardSize, options.BoardSize,
                            RuleOf(options.ExactlyFive, options.Renju))) {
    record_.Number = number;
    record_.XEngine = players[0]->Label();
    record_.OEngine = players[1]->Label();
    record_.BoardSize = options.BoardSize;
    record_.ExactlyFive = options.ExactlyFive;
    record_.Renju = options.Renju;
    record_.Opening = opening;
    // stones_ holds the stones in play order, opening included, so its size gives the side to move
    // and the next stone's number.
    stones_ = opening;
    // An unset GameTimeMs leaves both clocks unset, meaning unlimited.
    timeLeft_.fill(options.GameTimeMs);
  }

  // The finished game, or nothing when the match was stopped during it.
  std::optional<TGameRecord> Play(TMatchObserver* observer, const TMatchResult& soFar) {
    for (TPlayer* player : players_) player->NewGame();
    for (;;) {
      // 1. A full board is a draw.
      if (board_.Full()) {
        End(TOutcome::Draw, TEndReason::FullBoard, "no empty square left");
        return record_;
      }
      // 2. Ask the side to move.
      const int side = static_cast<int>(stones_.size() % 2);
      const char colour = ColourOfStone(stones_.size());
      TMoveRequest request(board_);
      request.MoveTimeMs = options_.MoveTimeMs;
      request.GameTimeMs = options_.GameTimeMs;
      request.TimeLeftMs = timeLeft_[side];
      request.ToleranceMs = options_.ToleranceMs;
      request.Stop = options_.Stop;
      const TAnswer answer = players_[side]->Play(request);
      // A stop leaves the game without End, so no statistics are counted for it.
      if (answer.Kind == TAnswerKind::Cancelled) return std::nullopt;
      if (options_.KeepMessages)
        for (const std::string& text : answer.Messages)
          record_.Messages.push_back({static_cast<int>(stones_.size() + 1), text});

      // 3. Whatever is not a legal move in time loses.
      const TOutcome otherWins = colour == 'x' ? TOutcome::OWins : TOutcome::XWins;
      if (answer.Kind != TAnswerKind::Move) {
        End(otherWins, *LossOfAnswer(answer.Kind), answer.Detail);
        return record_;
      }
      // Counted before the timeout check, so a move that loses on time still adds to Moves and to
      // the thinking times.
      TEngineStats& stats = *stats_[side];
      ++stats.Moves;
      stats.ThinkSumMs += answer.ElapsedMs;
      stats.ThinkMaxMs = std::max(stats.ThinkMaxMs, answer.ElapsedMs);
      const int64_t limit = WaitLimitMs(request);
      // Late but within the tolerance plays on; the table shows how often and by how much.
      if (const int64_t over = answer.ElapsedMs - (limit - request.ToleranceMs); over > 0) {
        ++stats.LateMoves;
        stats.LateMaxMs = std::max(stats.LateMaxMs, over);
      }
      if (answer.ElapsedMs > limit) {
        End(otherWins, TEndReason::Timeout,
            "answered " + SquareText(answer.Square) + " after " + std::to_string(answer.ElapsedMs) +
                " ms, more than " + std::to_string(limit));
        return record_;
      }
      if (!board_.Contains(answer.Square)) {
        End(otherWins, TEndReason::IllegalMove,
            "answered " + SquareText(answer.Square) + ", off the board");
        return record_;
      }
      if (!board_.IsEmpty(answer.Square)) {
        End(otherWins, TEndReason::IllegalMove,
            "answered " + SquareText(answer.Square) + ", an occupied square");
        return record_;
      }

      // The forbidden check runs for every move; its result is used only for x under renju.
      if (const std::string_view forbidden = RenjuForbidden(board_, answer.Square);
          options_.Renju && colour == 'x' && !forbidden.empty()) {
        End(otherWins, TEndReason::IllegalMove,
            "answered " + SquareText(answer.Square) + ": " + std::string(forbidden) +
                ", forbidden to x under renju");
        return record_;
      }

      // 4. The move stands; five or more in a row wins (exactly five for x under renju).
      board_.Place(answer.Square, colour == 'x' ? TSide::X : TSide::O);
      stones_.push_back(answer.Square);
      record_.Moves.push_back({answer.Square, answer.ElapsedMs});
      // Only a set clock is charged.
      if (timeLeft_[side]) *timeLeft_[side] -= answer.ElapsedMs;
      const std::vector<TSquare> five = FiveThrough(
          board_, answer.Square, options_.ExactlyFive || (options_.Renju && colour == 'x'));
      if (!five.empty()) {
        End(colour == 'x' ? TOutcome::XWins : TOutcome::OWins, TEndReason::Five, RunText(five));
        return record_;
      }
      // Moves that end the game are not reported here; the runner reports them through
      // GameFinished.
      if (observer) observer->MovePlayed(record_, soFar);
    }
  }

 private:
  // stats_ is indexed by colour, so Wins, Losses and Draws are counted by the colour each engine
  // played, and loss reasons only for the loser.
  void End(TOutcome outcome, TEndReason reason, std::string detail) {
    record_.Outcome = outcome;
    record_.Reason = reason;
    record_.Detail = std::move(detail);
    for (int side = 0; side < 2; ++side) {
      TEngineStats& stats = *stats_[side];
      if (outcome == TOutcome::Draw) {
        ++stats.Draws[side];
      } else if ((outcome == TOutcome::XWins) == (side == 0)) {
        ++stats.Wins[side];
      } else {
        ++stats.Losses[side];
        ++stats.LossReasons[reason];
      }
    }
  }

  std::array<TPlayer*, 2> players_;  // by colour: x, o
  std::array<TEngineStats*, 2> stats_;
  const TMatchOptions& options_;
  TGameRecord record_;
  std::vector<TSquare> stones_;
  TGame board_;  // the opening and the moves so far
  std::array<std::optional<int64_t>, 2> timeLeft_;
};

// The opening of each of the games numbered: each one twice, in turn from the list or drawn
// from the seed. The generator runs through every pair before the last one played, so a shard
// gets the openings the whole match gives its games.
std::map<int, TOpening> OpeningsOfGames(const TMatchOptions& options,
                                        const std::vector<int>& numbers) {
  // Pair p holds games 2p+1 and 2p+2; game 5 gives (5+1)/2 = 3, so it belongs to pair 2. The
  // numbers must ascend, as GamesOfShard gives them. Every pair up to the last draws from the
  // generator, so a shard gets the same openings the whole match would give its games.
  std::map<int, TOpening> openings;
  if (numbers.empty()) return openings;
  TRandom random(options.Seed);
  std::size_t next = 0;  // into numbers
  for (int pair = 0; next < numbers.size(); ++pair) {
    const TOpening opening =
        !options.Openings.empty()
            ? options.Openings[static_cast<std::size_t>(pair) % options.Openings.size()]
            : RandomOpening(random, options.BoardSize);
    for (; next < numbers.size() && (numbers[next] + 1) / 2 == pair + 1; ++next)
      openings[numbers[next]] = opening;
  }
  return openings;
}

}  // namespace

// Counts and sums are added, and maxima take the larger value.
void AddStats(TEngineStats& into, const TEngineStats& from) {
  for (int colour = 0; colour < 2; ++colour) {
    into.Wins[colour] += from.Wins[colour];
    into.Losses[colour] += from.Losses[colour];
    into.Draws[colour] += from.Draws[colour];
  }
  for (const auto& [reason, count] : from.LossReasons) into.LossReasons[reason] += count;
  into.Moves += from.Moves;
  into.ThinkSumMs += from.ThinkSumMs;
  into.ThinkMaxMs = std::max(into.ThinkMaxMs, from.ThinkMaxMs);
  into.LateMoves += from.LateMoves;
  into.LateMaxMs = std::max(into.LateMaxMs, from.LateMaxMs);
}

namespace {

// Passes a game's moves on to the observer one thread at a time, with the shared result.
class TLockedObserver final : public TMatchObserver {
 public:
  TLockedObserver(TMatchObserver* inner, std::mutex& lock, const TMatchResult& shared)
      : inner_(inner), lock_(lock), shared_(shared) {}
  // The game's own result argument is ignored; the shared result is passed instead, under the lock
  // that also guards the result's updates.
  void MovePlayed(const TGameRecord& game, const TMatchResult&) override {
    if (inner_ == nullptr) return;
    const std::lock_guard<std::mutex> guard(lock_);
    inner_->MovePlayed(game, shared_);
  }

 private:
  TMatchObserver* inner_;
  std::mutex& lock_;
  const TMatchResult& shared_;
};

}  // namespace

std::vector<int> GamesOfShard(const TMatchOptions& options) {
  std::vector<int> numbers;
  // A count below 1 is taken as 1.
  const int count = std::max(1, options.ShardCount);
  // Pairs are dealt in turn. Example: with 7 games, 2 shards and shard index 1, the shard gets
  // pairs 1 and 3, which are games 3, 4 and 7.
  for (int pair = options.ShardIndex; 2 * pair < options.Games; pair += count) {
    numbers.push_back(2 * pair + 1);
    if (2 * pair + 2 <= options.Games) numbers.push_back(2 * pair + 2);
  }
  return numbers;
}

TMatchResult RunMatch(const TPlayerFactory& makePlayer, const TMatchOptions& options,
                      TMatchObserver* observer) {
  const std::vector<int> numbers = GamesOfShard(options);
  const std::map<int, TOpening> openings = OpeningsOfGames(options, numbers);
  TMatchResult result;
  std::mutex lock;
  std::size_t nextGame = 0;  // into numbers
  bool stopped = false;
  std::string failure;  // what went wrong in a thread, thrown again once all have ended
  TLockedObserver moves(observer, lock, result);
  const auto play = [&] {
    // Each thread makes its own two players before its first game and keeps them for every game it
    // plays.
    const std::unique_ptr<TPlayer> first = makePlayer(0), second = makePlayer(1);
    for (;;) {
      int game = 0;
      {
        const std::lock_guard<std::mutex> guard(lock);
        // Setting stopped under the lock makes every other thread end before its next game too.
        if (stopped || (options.Stop && options.Stop->load())) {
          stopped = true;
          return;
        }
        if (nextGame >= numbers.size()) return;
        game = numbers[nextGame++];
      }
      const bool firstIsX = game % 2 == 1;
      // The pointers are swapped together with the players, so TMatchGame sees both by colour
      // while stats stays indexed by engine.
      std::array<TEngineStats, 2> stats;  // by engine, added to the result when the game is over
      std::array<TPlayer*, 2> players{first.get(), second.get()};
      std::array<TEngineStats*, 2> byColour{&stats[0], &stats[1]};
      if (!firstIsX) {
        std::swap(players[0], players[1]);
        std::swap(byColour[0], byColour[1]);
      }
      TMatchGame play(game, players, byColour, openings.at(game), options);
      std::optional<TGameRecord> record = play.Play(&moves, result);
      // The lock is held while the result is merged and while GameFinished runs.
      const std::lock_guard<std::mutex> guard(lock);
      if (!record) {
        stopped = true;
        return;
      }
      for (int engine = 0; engine < 2; ++engine) AddStats(result.Engines[engine], stats[engine]);
      result.GameStats[record->Number] = stats;
      result.Games.push_back(std::move(*record));
      if (observer) observer->GameFinished(result.Games.back(), result);
    }
  };
  // A folder that cannot be written, say, ends every thread's games, not the program.
  const auto worker = [&] {
    try {
      play();
    } catch (const std::exception& error) {
      const std::lock_guard<std::mutex> guard(lock);
      // Only the first message is kept; later ones are dropped.
      if (failure.empty()) failure = error.what();
      stopped = true;
    }
  };
  std::vector<std::thread> threads;
  // The calling thread is one of the workers, so Concurrency - 1 threads are added, and none when
  // Concurrency is 1 or less.
  for (int k = 1; k < std::max(1, options.Concurrency); ++k) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
  if (!failure.empty()) throw std::runtime_error(failure);
  result.Stopped = stopped;
  // Threads finish their games out of order.
  std::sort(result.Games.begin(), result.Games.end(),
            [](const TGameRecord& a, const TGameRecord& b) { return a.Number < b.Number; });
  return result;
}

TMatchResult RunMatch(TPlayer& first, TPlayer& second, const TMatchOptions& options,
                      TMatchObserver* observer) {
  // The caller's two players, lent to the one thread that plays every game.
  class TBorrowed final : public TPlayer {
   public:
    explicit TBorrowed(TPlayer& player) : TPlayer(player.Label()), player_(player) {}
    void NewGame() override { player_.NewGame(); }
    TAnswer Play(const TMoveRequest& request) override { return player_.Play(request); }

   private:
    TPlayer& player_;
  };
  TMatchOptions sequential = options;
  // One thread means the factory is called once per engine, so each of the caller's players is
  // used by that thread alone.
  sequential.Concurrency = 1;
  return RunMatch(
      [&](int engine) { return std::make_unique<TBorrowed>(engine == 0 ? first : second); },
      sequential, observer);
}

}  // namespace zarvo::match
