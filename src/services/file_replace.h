// Files that are replaced whole (slot files, the settings): the new contents go to a
// temporary file beside the old one, which takes the old one's place only once it is
// wholly on disk, so a crash or a power cut leaves the old file or the new one, never
// neither and never half of one.
#pragma once
#include <string>

// Makes `temp` as a new file that only its owner can read and write, and returns it open
// for writing (-1 on failure). A leftover of an earlier run is removed first: the name
// may be anything by now (a symlink to another file of the player's, a FIFO), and the
// file written must be the one made here, never whatever such a name leads to.
int file_replace_create(const std::string& temp);
// Puts the written, flushed and closed `temp` in place of `path` and makes the change to
// their folder lasting. False when the rename failed; `temp` is then still there.
bool file_replace_commit(const std::string& temp, const std::string& path);
