#include "zarvo/record_file.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "zarvo/input_file.h"

namespace zarvo::tool {

std::optional<match::TGameRecord> ReadRecordFile(const std::filesystem::path& path,
                                                 std::string_view command, std::ostream& err) {
  auto text = ReadInput(path, kGameRecordInput, command, err);
  if (!text) return std::nullopt;
  std::istringstream in(std::move(*text));
  std::string error;
  auto record = match::ParseRecord(in, error);
  if (!record)
    err << "zarvo " << command << ": '" << path.string() << "' is no game record: " << error
        << '\n';
  return record;
}

bool IsRecordFileName(const std::filesystem::path& path) {
  return path.extension() == ".txt";
}

std::vector<std::filesystem::path> RecordFilesOf(const std::vector<std::filesystem::path>& inputs) {
  std::vector<std::filesystem::path> files;
  for (const auto& input : inputs) {
    std::error_code error;
    if (!std::filesystem::is_directory(input, error)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::filesystem::path> inside;
    for (auto entry = std::filesystem::recursive_directory_iterator(input, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
      if (entry->is_regular_file(error) && IsRecordFileName(entry->path()))
        inside.push_back(entry->path());
    }
    std::sort(inside.begin(), inside.end());
    files.insert(files.end(), inside.begin(), inside.end());
  }
  return files;
}

}  // namespace zarvo::tool
