#include "services/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int file_replace_create(const std::string& temp) {
  // unlink removes a symlink itself and leaves its target alone; a directory under the
  // name stays, and the exclusive open below then fails on it.
  unlink(temp.c_str());
  return open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The folder's list of names holds the rename: until it is on disk, a power cut may
// bring back the old name's entry (or none).
static void sync_folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Its result is not looked at: some file systems cannot sync a folder, and the file is
  // already complete and in place by now, so that is no reason to call the write failed.
  fsync(fd);
  close(fd);
}

bool file_replace_commit(const std::string& temp, const std::string& path) {
  if (std::rename(temp.c_str(), path.c_str()) != 0) return false;
  sync_folder(path);
  return true;
}
