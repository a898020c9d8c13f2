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
// it left (the same device and inode), otherwise it stops, leaving the rest. It then reads that folder again from its
// start and passes over every entry up to the last one it left there, by its name, the folder it came up from included
// where that one stayed: a folder is read from its start again once for each folder below it that ran short of
// descriptors, so a chain of folders costs a few system calls a folder at any limit. Files are removed as they are
// read. It keeps per level the names of the folder it went into and of the last entry it left, a few flags and, for a
// folder it holds open, the entries still to come of the reading it stopped, never a path: memory grows with the
// descriptors held and little with the depth, and where it runs out the removal stops. An entry it cannot remove is
// left, and every other one is still tried (after descriptors were given back, where a folder lists its remaining
// entries in the same order each time). An empty folder goes even where its user may not list or enter it, or no
// descriptor is left to open it.
//
// On a file system that reports removals it did not make, it still ends, and within the same bounds: a folder the
// system reports removed is looked at, and one still there is taken for one left, so that no folder is entered twice
// in a visit of the folder holding it; a visit reads a folder at most three times, besides once after each folder
// below it that ran short of descriptors; a file reported removed that a later reading lists again is tried again
// there.
void removeItemQuietly(const std::filesystem::path& path) noexcept;
// The same for the entry of the open folder, which stays open and is not read from.
void removeItemQuietly(int folder, const char* name) noexcept;

} // namespace platform::fs
