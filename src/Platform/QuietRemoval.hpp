#pragma once

#include <filesystem>

namespace platform::fs {

// The clean-ups' removal: removes what is at the path, a folder with everything in it or a link itself, ignoring
// failures, a shortage of memory or of descriptors included. It works relative to open folders and never follows a
// link, whatever another process swaps in while it runs: the path's folder is opened once, every folder below is opened
// through the one holding it without following a link there, and every entry is removed through the folder holding it,
// a link as a link. So no length of path limits it either.
//
// It holds two descriptors at most, the folder it empties and the one it opens next: to go into a folder it gives up
// the one holding it, and to come back up it opens ".." of the folder it leaves and goes on only where that is the very
// folder it left (the same device and inode); otherwise it stops, leaving the rest. Files are removed as they are read,
// and it keeps the name of one entry and a count per level, never a folder's listing or a path: memory grows with the
// depth alone, and where it runs out the removal stops. An entry it cannot remove is left, and every other one is still
// tried: back in a folder it reads it again and passes over as many entries as it left there, a folder listing its
// remaining entries in the same order each time.
void removeItemQuietly(const std::filesystem::path& path) noexcept;
// The same for the entry of the open folder, which stays open and is not read from.
void removeItemQuietly(int folder, const char* name) noexcept;

} // namespace platform::fs
