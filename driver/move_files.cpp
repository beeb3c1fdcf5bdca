/*
 * Reads the side to move and the board from a working folder's two exchange files, loads them into
 * the engine state and position, and writes the chosen move back into the move file. ReadBoardText
 * gathers the board's rows. SideOfMoveChar turns the move file's first character into a side, and
 * SideFromCounts stands in when it names none. LoadBoard then places the stones. ReadMoveFiles
 * opens the move file before the board file and stops at the first one it cannot open, while
 * ReadFolderPosition reads the same pair without touching any engine state.
 */
#include "driver/move_files.h"

#include <filesystem>
#include <string>

#include "base/regular_file.h"
#include "driver/text_lines.h"
#include "driver/zarvo_const.h"

namespace zarvo {
namespace {

// Any character but 'x' or 'o' (a dot, a space, a stray CR) reads as an empty square and is
// skipped.
uint8_t StoneOfChar(char c) {
  if (c == 'x') return kStoneX;
  if (c == 'o') return kStoneO;
  return kEmpty;
}

}  // namespace

TBoardText ReadBoardText(std::istream& in) {
  TBoardText board;
  while (board.RowCount < kBoardSize) {
    auto line = ReadTextLine(in, kBoardSize);
    if (!line || line->Text.empty()) break;  // an empty or missing line ends the board
    board.Rows[board.RowCount++] = std::move(line->Text);
  }
  return board;
}

int SideOfMoveChar(int c) {
  if (c == '-') return kEmpty;
  if (c == 'x') return kStoneX;
  if (c == 'o') return kStoneO;
  return -1;
}

uint8_t SideFromCounts(const TBoardText& board) {
  int xs = 0;
  int os = 0;
  for (int y = 0; y < board.RowCount; ++y) {
    for (char c : board.Rows[y]) {
      xs += c == 'x';
      os += c == 'o';
    }
  }
  return xs == os + 1 ? kStoneO : kStoneX;
}

void LoadBoard(TEngineState& state, int side, const TBoardText& board, TPosition& position) {
  state.Sides = TSideMaps{};
  // Only -1 falls back to the counts; a '-' gives side 0, which is kept as it stands.
  state.Sides.OwnStone = side >= 0 ? static_cast<uint8_t>(side) : SideFromCounts(board);
  SetSideMaps(state.Sides);

  for (int y = 0; y < board.RowCount; ++y) {
    const std::string& row = board.Rows[y];
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      const uint8_t stone = StoneOfChar(row[x]);
      if (stone == kEmpty) continue;
      ++state.StoneCount;
      // Only the first two stones read can set this; when both are the opponent's, the second one
      // is kept.
      if (state.StoneCount < 3 && stone != state.Sides.OwnStone) state.EarlyOppStone = {x, y};
      PlaceStone(state.Sides, stone, x, y, position);
      if (state.StoneCount == 1) state.FirstStone = {x, y};
    }
  }
}

bool ReadMoveFiles(TEngineState& state, TPosition& position, std::filesystem::path* unreadable,
                   TFolderPosition* read) {
  // The position is reset before anything is opened, so it is left empty when a file cannot be
  // read.
  InitPosition(position);

  // Only regular files count: a directory cannot be read, a pipe would block the move until
  // someone writes to it, and a device like /dev/zero never ends.
  int side = -1;
  {
    // The block closes the move file before the board file is opened.
    TRegularFileStream moveFile(state.FilePath(kMoveFileName));
    if (!moveFile.IsOpen()) {
      if (unreadable) *unreadable = state.FilePath(kMoveFileName);
      return false;
    }
    // An empty move file gives EOF from get(), which maps to -1 like any unknown character.
    side = SideOfMoveChar(moveFile.get());
  }

  TRegularFileStream boardFile(state.FilePath(kBoardFileName));
  if (!boardFile.IsOpen()) {
    if (unreadable) *unreadable = state.FilePath(kBoardFileName);
    return false;
  }
  const TBoardText board = ReadBoardText(boardFile);
  LoadBoard(state, side, board, position);
  // The side is kept as the file gave it, -1 included, not as resolved from the counts.
  if (read) *read = {side, board};
  return true;
}

bool WriteMoveFile(const TEngineState& state, int8_t moveX, int8_t moveY) {
  const std::filesystem::path path = state.FilePath(kMoveFileName);
  // int8_t is promoted to int by to_string, so a move of 7 and 12 is written as "7,12\r\n", not as
  // raw characters.
  const std::string answer = std::to_string(moveX) + ',' + std::to_string(moveY) + "\r\n";
  const TFileStatus written = WriteRegularFile(path, answer, TCreate::Never);
  // The manager reads the file it made; a vanished one is put back empty, so it finds no answer.
  if (written == TFileStatus::Missing) WriteRegularFile(path, "", TCreate::IfMissing);
  // A move file that was put back empty still answers false.
  return written == TFileStatus::Done;
}

std::optional<TFolderPosition> ReadFolderPosition(const std::filesystem::path& folder,
                                                  std::filesystem::path* unreadable) {
  TRegularFileStream moveFile(folder / kMoveFileName);
  TRegularFileStream boardFile(folder / kBoardFileName);
  if (!moveFile.IsOpen() || !boardFile.IsOpen()) {
    // When neither file opens, the move file is the one named.
    if (unreadable) *unreadable = folder / (moveFile.IsOpen() ? kBoardFileName : kMoveFileName);
    return std::nullopt;
  }
  TFolderPosition position;
  position.Side = SideOfMoveChar(moveFile.get());
  position.Board = ReadBoardText(boardFile);
  return position;
}

}  // namespace zarvo
