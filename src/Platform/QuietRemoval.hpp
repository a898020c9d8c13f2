#pragma once

#include <filesystem>

namespace platform::fs {

// The clean-ups' removal: removes what is at the path, a folder with everything in it or a link itself, ignoring
// failures, a shortage of memory or of descriptors included. It works relative to open folders and never follows a
// link, whatever another process swaps in while it runs: the path's folder is opened once, for its path alone (removing
// an entry needs the right to write and search its folder, not to list it), every folder below is opened through the
// one holding it without following a link there, and every entry is removed through the folder holding it, a link as a
// link. So no length of path limits it either. This comment is the one description of how it works; the README and
// docs/cleanups.md point here.
//
// How it reads. Files are removed as they are read. The folders on the way down stay open while descriptors allow, and
// a reading stopped to empty a folder below is taken up where it stopped, from a copy of the entries it still had to
// hand out; the copies together stay within 1 MiB, and each one's share is given back once its entries are handed out.
// Where no descriptor is left, it gives back those of the folders above the one it empties, so it finishes with two;
// to come back up to such a folder it opens ".." of the folder it leaves and goes on only where that is the very
// folder it left (the same device and inode), otherwise it stops, leaving the rest. A folder that lost its place in a
// reading so, or for want of room for the copy, is read again from its start: a folder holding subtrees deeper than
// the descriptors left, after each of them, and, once the copies held on the way down fill their budget, every folder
// below with subfolders, after each subfolder.
//
// How a visit ends. A visit of a folder lasts from going into it to leaving it, and keeps the names of the entries it
// left there (those it could not remove, folders it emptied but could not remove among them). Every reading passes
// over exactly those, whatever order the folder lists its entries in and however many times it lists one, so no entry
// left is tried, and no folder left entered, again in that visit. At the end of a reading that removed anything, the
// folder's own removal is tried; where the folder is still there, whether it still holds entries or the system refused
// to remove it before looking, it is read again from its start, for a file system that passes over entries while
// earlier ones go. So a folder that keeps anything after a reading that removed something is read at least twice a
// visit, and any folder at most three times for its own sake; a reading that removes nothing ends the visit. As a visit
// ends, the folder's removal is asked for, unless the last attempt found it removed or gone, or the system refused it
// (or it failed otherwise), and nothing went from the folder since: a refusal stands, so a folder whose removal the
// system refuses is tried once where nothing went after the refusal. An answer that the folder is not empty (ENOTEMPTY,
// or EEXIST as some file systems say it) never stands, since the entry may have been one another process made and
// removed meanwhile: it is asked again as the visit ends, at the cost of one more attempt for a folder that keeps
// entries. Besides, a folder is read once more from its start after each folder below it whose emptying cost it its
// place; each such folder was then left, and is passed over from then on, or removed and seen gone. Besides the
// readings themselves, an entry a reading hands out costs at most five system calls (one it passes over none), and a
// folder gone into a few more on the way down and back up. So a visit costs a few system calls for each entry its
// readings hand out, times at most three plus the number of folders below it that cost it its place: a chain costs a
// few a folder at any limit. Only another process that keeps making entries, or renaming them to new names, keeps it
// going longer.
//
// What it leaves. Where the file system reports removals truthfully, it leaves only what it may not remove and the
// folders holding it, on any listing (another order at each reading, an entry listed twice, entries removed
// meanwhile), unless a file system passes over entries in each of the three readings of a visit, or in a reading that
// removes nothing, which ends the visit: an entry that such a reading does not list stays. While another process
// renames entries, a reading may list an entry renamed meanwhile under neither of its names, and it may do so in every
// reading of a visit: such an entry may stay, as may any entry made meanwhile; an entry renamed once, and listed under
// its new name, is emptied and removed there. An empty folder goes even where its user may not list or enter it, or no
// descriptor is left to open it. On a file system that reports removals it did not make it still ends within the same
// bounds: a folder the system reports removed is looked at, and one still there is taken for one left; a file reported
// removed that a later reading lists again is tried again there.
//
// What it keeps. Per level of the way down, a record of under 180 bytes (the descriptor while it holds one, the device
// and inode once it gave that back, the name of the folder it went into, a few flags and counts) in an array that may
// be twice as long as the way down and, while it grows, is held twice: at most three records, some 530 bytes, a
// level; besides, where longer than 15 bytes, the name of the folder it went into, and the names of the entries it
// left in the folders on its way down (entries that stay in the tree), never a path; and the copies of stopped
// readings, 1 MiB at most together. Where memory runs out, it stops.
void removeItemQuietly(const std::filesystem::path& path) noexcept;
// The same for the entry of the open folder, which stays open and is not read from.
void removeItemQuietly(int folder, const char* name) noexcept;

} // namespace platform::fs
