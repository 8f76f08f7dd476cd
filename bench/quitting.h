#pragma once
// A recording of the game that ends after its first tick: replayed by the
// real game binary, it is the least the game does that shows its first
// picture and ends.
#include <string>
#include <vector>

namespace bench {

class QuitRecording {
 public:
  // Records the first tick of a game in a child process, with a display of
  // its own that is gone before the measuring starts. On failure says why
  // on stderr and ok() is false.
  QuitRecording();
  ~QuitRecording();
  QuitRecording(const QuitRecording&) = delete;
  QuitRecording& operator=(const QuitRecording&) = delete;

  bool ok() const { return made; }
  // The game's arguments to replay it, paced by the real timer and drawn.
  std::vector<std::string> args() const { return {"--replay", path}; }
  // All the game prints when it has replayed it.
  std::string says() const { return "replay: 1 ticks matched\n"; }

 private:
  std::string path;
  bool made = false;
};

}  // namespace bench
