// Process entry: start the library, run the game, take everything down.
#include "app/main.h"

int main() {
  Assets assets{nullptr, nullptr, nullptr, nullptr};
  if (!init(assets)) return 1;
  setup(assets);
  run(assets);
  deinit(assets);
  return 0;
}
