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
// How it reads. Files are removed as they are read. The folders on the way down stay open while descriptors allow, and
// a reading stopped to empty a folder below is taken up where it stopped, from a copy of the entries it still had to
// hand out; the copies together stay within 1 MiB. Where no descriptor is left, it gives back those of the folders
// above the one it empties, so it finishes with two; to come back up to such a folder it opens ".." of the folder it
// leaves and goes on only where that is the very folder it left (the same device and inode), otherwise it stops,
// leaving the rest. A folder that lost its place in a reading so, or for want of room for the copy, is read again from
// its start.
//
// How a visit ends. A visit of a folder lasts from going into it to leaving it, and keeps the names of the entries it
// left there (those it could not remove, folders it emptied but could not remove among them). Every reading passes
// over exactly those, whatever order the folder lists its entries in and however many times it lists one, so no entry
// left is tried, and no folder left entered, again in that visit. A visit reads the folder at most three times for its
// own sake (a reading that removed anything and leaves the folder still there is followed by another, for a file
// system that passes over entries while earlier ones go), and once more from its start after each folder below it
// whose emptying cost it its place; each such folder was then left, and is passed over from then on, or removed and
// seen gone. Besides the readings themselves, an entry a reading hands out costs at most five system calls (one it
// passes over none), and a folder gone into a few more on the way down and back up. So a visit costs a few system
// calls for each entry its readings hand out, times at most three plus the number of folders below it that cost it its
// place: a chain costs a few a folder at any limit, and a folder holding many subtrees deeper than the descriptors left
// is read again after each. Only another process that keeps making entries, or renaming them to new names, keeps it
// going longer.
//
// What it leaves. Where the file system reports removals truthfully, it leaves only what it may not remove and the
// folders holding it, on any listing (another order at each reading, an entry listed twice, entries renamed or removed
// meanwhile), unless a file system passes over entries in each of the three readings of a visit. An empty folder goes
// even where its user may not list or enter it, or no descriptor is left to open it. On a file system that reports
// removals it did not make it still ends within the same bounds: a folder the system reports removed is looked at,
// and one still there is taken for one left; a file reported removed that a later reading lists again is tried again
// there.
//
// What it keeps. Per level, the descriptor while it holds one, the device and inode once it gave that back, the name of
// the folder it went into, the names of the entries it left there in this visit and a few flags, never a path; besides,
// the copies of stopped readings, 1 MiB at most together. So it keeps about 200 bytes and a name a level, the names of
// the entries it could not remove in the folders on its way down (which stay in the tree), and 1 MiB; where memory runs
// out, it stops.
void removeItemQuietly(const std::filesystem::path& path) noexcept;
// The same for the entry of the open folder, which stays open and is not read from.
void removeItemQuietly(int folder, const char* name) noexcept;

} // namespace platform::fs
