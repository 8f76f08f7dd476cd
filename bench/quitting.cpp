#include "quitting.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/loop.h"
#include "app/main.h"
#include "app/options.h"
#include "replay/feed.h"
#include "replay/recorder.h"

namespace bench {

namespace {

// The child's whole life: start as the game starts, record, take it down.
int record(const std::string& path) {
  Assets assets{nullptr, nullptr, nullptr, nullptr};
  if (!init(assets)) return EXIT_CODE_STARTUP_FAILED;
  setup(assets);
  al_stop_timer(assets.timer);
  RunOptions options;
  options.record = path;
  RunPlan plan;
  int code = prepare_run(options, plan);
  if (code == EXIT_CODE_OK) {
    // One timer tick and nothing else, recorded as the live game records.
    replay::ScriptFeed tick(1);
    replay::Recorder feed(tick, std::move(plan.recorder), version_number(), 640, 360, false);
    code = run_feed(assets, feed, "");
  }
  deinit(assets);
  return code;
}

}  // namespace

QuitRecording::QuitRecording() {
  char name[] = "/tmp/wipgame-bench-quit-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) {
    std::fprintf(stderr, "wipgame_bench: no temporary file for the recording\n");
    return;
  }
  close(fd);
  path = name;
  // Forked before this process has started the library: the child owns
  // everything it starts and ends with _exit.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(record(path));
  int status = 0;
  made = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!made) std::fprintf(stderr, "wipgame_bench: recording the first tick of a game failed\n");
}

QuitRecording::~QuitRecording() {
  if (!path.empty()) std::remove(path.c_str());
}

}  // namespace bench
