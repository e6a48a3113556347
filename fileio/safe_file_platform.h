// The steps of a safe write that differ between POSIX systems and Windows; each platform's file
// defines PendingFile::State and these functions. Internal to the fileio library.
#pragma once

#include "fileio/safe_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fileio::platform {

// Flushes the new contents to disk (once).
void finish(PendingFile::State &state);
// Keeps the target's current contents under a backup name, when there is a target.
void backUp(PendingFile::State &state);
// Puts the new contents under the target's name.
void place(PendingFile::State &state);
// Gives a placed target its backed-up contents back, or removes it when it was new.
void restore(PendingFile::State &state) noexcept;
// Forgets the backup and makes the target's folder durable.
void settle(PendingFile::State &state);
// Returns the path the caller gave.
const std::filesystem::path &givenPath(const PendingFile::State &state);
// Returns the folder the target is replaced in.
const std::filesystem::path &targetFolder(const PendingFile::State &state);

// Removes from folder what writers that are gone left there (a temporary file, the backup of a set
// being put in place when the writer was killed); where the platform cannot tell, nothing.
void removeAbandonedFiles(const std::filesystem::path &folder) noexcept;

// Holds the folders of a set of outputs while they are put in place, so that several programs
// putting the same files in place take turns and each set lands whole, one after the other.
// Waits while another holds one of them; a folder that cannot be locked (not readable, or on a
// file system without locks) is left unlocked. Released when dropped.
class CommitLock {
public:
    explicit CommitLock(const std::vector<std::filesystem::path> &folders);
    ~CommitLock();
    CommitLock(const CommitLock &) = delete;
    CommitLock &operator=(const CommitLock &) = delete;

private:
    std::vector<std::intptr_t> handles_;
};

// Holds back the signals that end a program while outputs are being put in place, so that none
// ends it half-way; the signals arrive when it is dropped.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold &) = delete;
    SignalHold &operator=(const SignalHold &) = delete;

private:
    unsigned char saved_[256];
};

} // namespace fileio::platform
