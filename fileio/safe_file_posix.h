// What the POSIX files of the safe writer and reader share: error wording, the temporary files
// beside a target (their names, their registration for the signal handler, their locks), and the
// cleanup of those that writers no longer alive left behind. Internal to the fileio library.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace fileio::posix {

// Returns the system's wording of error number error.
std::string reason(int error);

// Returns what a file of type mode is, e.g. "a named pipe (FIFO)", for a refusal.
const char *kindOf(mode_t mode);

// Sets name to a hidden name no one can guess, ".glyphorn-" and 8 random letters or digits, and
// returns an empty string; returns why not when the system has no randomness to give (getrandom
// and /dev/urandom both fail, each error named). Its length does not depend on the target's, so a
// target name of the longest legal length still works.
std::string randomName(std::string &name);

// Returns true when name (a file name without a folder) has the shape randomName gives.
bool isTemporaryName(const std::string &name);

// Puts path in a slot the signal handler removes; returns the slot, or -1 when there is none free
// (the file is then only removed by its owner or, once the owner is gone, by a later writer).
int registerName(const std::string &path);
// Frees slot (-1 is no slot).
void unregisterName(int slot);

// Creates a new hidden temporary file with a random name in folder, mode 0666 less the umask,
// locked for as long as fd stays open, so that a later writer can tell that its owner is alive.
// Sets fd, name and slot and returns 0, or returns the error number (with why set when the error
// is that no random name could be drawn).
int createNamedTemporary(const std::filesystem::path &folder, int &fd, std::string &name, int &slot,
                         std::string &why);

// Takes the lock that marks the open file fd as its writer's; returns 0 or the error number (a
// file system without locks gives one; the file is then written unmarked).
int markAsOwned(int fd);

// Removes the temporary files and backups in folder whose writers are provably gone: a hidden file
// of randomName's shape that nobody holds the lock of (a process killed with SIGKILL drops it with
// its descriptors). Done only while the folder's commit lock is free, so that no backup another
// writer is using is touched. Quietly does nothing where the folder cannot be read or locked.
void removeAbandonedTemporaryFiles(const std::filesystem::path &folder) noexcept;

} // namespace fileio::posix
