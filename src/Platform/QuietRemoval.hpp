#pragma once

#include <filesystem>

namespace platform::fs {

// The clean-ups' removal: removes what is at the path, a folder with everything in it or a link itself, ignoring
// failures, a shortage of memory or of descriptors included. It works relative to open folders and never follows a
// link, whatever another process swaps in while it runs: the path's folder is opened once, for its path alone (removing
// an entry needs the right to write and search its folder, not to list it), every folder below is opened through the
// one holding it without following a link there, and every entry is removed through the folder holding it, a link as a
// link. So no length of path limits it either.
//
// Each folder is read once: the folders on the way down stay open while descriptors allow, and a reading stopped to
// empty a folder is taken up where it stopped, so the time grows with the entries, whether they can be removed or not.
// Where no descriptor is left, it gives back those of the folders above the one it empties, so it finishes with two;
// to come back up to such a folder it opens ".." of the folder it leaves and goes on only where that is the very folder
// it left (the same device and inode), otherwise it stops, leaving the rest, and it reads that folder again from its
// start, passing over as many entries as it left there. Files are removed as they are read, and it keeps the name of one
// entry, a count and at most one reading's entries per level, never a path: memory grows with the depth alone, and
// where it runs out the removal stops. An entry it cannot remove is left, and every other one is still tried (after
// descriptors were given back, where a folder lists its remaining entries in the same order each time).
void removeItemQuietly(const std::filesystem::path& path) noexcept;
// The same for the entry of the open folder, which stays open and is not read from.
void removeItemQuietly(int folder, const char* name) noexcept;

} // namespace platform::fs
