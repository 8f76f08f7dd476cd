#include "support/small_disk.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <fstream>

namespace testsupport {

SmallDisk::SmallDisk(Kind kind, long long room) : folder(dir.path() + "/disk") {
  mkdir(folder.c_str(), 0755);
  const std::string at = shell_quoted(folder);
  if (kind == Tmpfs) {
    is_mounted = run("mount -t tmpfs -o size=" + std::to_string(room) + " wipgame-test " + at);
    return;
  }
  const std::string image = shell_quoted(dir.path() + "/disk.img");
  if (!run("truncate -s 256k " + image + " && mkfs.ext2 -q -F -b 1024 -m 0 " + image)) return;
  is_mounted = run("mount -o loop " + image + " " + at);
  if (!is_mounted) return;
  // Filled to the last block (dd ends on the full disk), then the room
  // given back from the filler's end. Cutting a file back may free one of
  // its block lists too: a second filler takes that up.
  run("dd if=/dev/zero of=" + shell_quoted(folder + "/filler") + " bs=1024 2>/dev/null || true");
  if (!run("truncate -s -" + std::to_string(room) + " " + shell_quoted(folder + "/filler"))) return;
  const long long extra = free_bytes() - room;
  if (extra > 0) {
    std::ofstream more(folder + "/filler2", std::ios::binary);
    more << std::string(static_cast<std::size_t>(extra), 'x');
  }
  if (free_bytes() != room)
    failure = "the disk has " + std::to_string(free_bytes()) + " bytes free, not " + std::to_string(room);
}

SmallDisk::~SmallDisk() {
  if (is_mounted) run("umount " + shell_quoted(folder));
}

long long SmallDisk::free_bytes() const {
  struct statvfs s;
  if (statvfs(folder.c_str(), &s) != 0) return -1;
  return static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
}

bool SmallDisk::run(const std::string& command) {
  std::FILE* p = popen(("(" + command + ") 2>&1").c_str(), "r");
  if (!p) {
    failure = command + ": cannot start";
    return false;
  }
  std::string said;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) said += buf;
  if (pclose(p) == 0) return true;
  failure = command + ": " + said;
  return false;
}

}  // namespace testsupport
