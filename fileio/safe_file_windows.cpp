// The safe writer and reader on Windows: wide paths throughout, a hidden temporary file with a
// short random name beside the target, FlushFileBuffers before the replacement, and ReplaceFileW
// (which keeps the target's attributes and security) or MoveFileExW to put it in place.
#include "fileio/safe_file.h"

#include "fileio/safe_file_platform.h"

#include <random>
#include <utility>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace fs = std::filesystem;

namespace fileio {
namespace {

// FormatMessageW allocates the text itself and returns its address through text, so the buffer
// must go back with LocalFree. A system message ends in a period and line break, which are
// stripped because the wording is put inside a longer message: "Access is denied.\r\n" becomes
// "Access is denied". An error without a system text gives "error " and its number.
std::string reason(DWORD error) {
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring wide =
        length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text)
        LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.'))
        wide.pop_back();
    return fs::path(wide).u8string();
}

std::wstring randomName() {
    static const wchar_t digits[] = L"abcdefghijklmnopqrstuvwxyz234567";
    std::random_device random;
    std::wstring name = L".glyphorn-";
    // The alphabet has exactly 32 characters (26 letters and 6 digits), so % 32 reaches each one
    // and never the terminating null behind them.
    for (int i = 0; i < 8; ++i)
        name += digits[random() % 32];
    return name;
}

bool writeAll(HANDLE file, const char *p, std::size_t size, DWORD &error) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger sizes go out in pieces of at most 1 GiB: 2.5
        // GiB is written as 1, 1 and 0.5 GiB. A plain cast would turn 4 GiB + 10 bytes into 10.
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) {
            error = GetLastError();
            // A write that took no bytes may leave no error code; without a substitute the caller
            // would report success as the reason for failing.
            if (error == ERROR_SUCCESS)
                error = ERROR_DISK_FULL;
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

} // namespace

struct PendingFile::State {
    fs::path given;
    fs::path target;
    fs::path folder;
    bool hadTarget = false;
    bool inPlace = false;
    std::string inPlaceData;
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring tempName;
    std::wstring backupName;
    bool finished = false;
    bool placed = false;

    [[noreturn]] void fail(DWORD error) const { fail(reason(error)); }
    [[noreturn]] void fail(const std::string &why) const {
        throw FileError(CannotWriteMessage(given, why));
    }

    // Also runs when the PendingFile constructor throws, since state_ is complete by then. The
    // handle is closed first because it was opened without sharing, and DeleteFileW fails on a
    // file held that way.
    ~State() {
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        if (!placed && !tempName.empty())
            DeleteFileW(tempName.c_str());
        if (!backupName.empty())
            DeleteFileW(backupName.c_str());
    }
};

// Follows links so that the file behind a link is replaced and not the link itself. When a link
// cannot be read, the path reached so far is returned; 40 hops bound a chain that loops.
fs::path ResolveTarget(const fs::path &path) {
    std::error_code ec;
    fs::path current = fs::absolute(path, ec);
    if (ec)
        current = path;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, ec)); ++hops) {
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            break;
        // A relative link counts from the folder of the link: C:\a\link pointing to ..\b\f gives
        // C:\a\..\b\f.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

bool SameTarget(const fs::path &a, const fs::path &b) {
    std::error_code ec;
    const fs::path ra = ResolveTarget(a), rb = ResolveTarget(b);
    // Two existing files are compared by identity, which also matches hard links and different
    // spellings. If either is missing there is no identity to compare, only the normalized paths.
    if (fs::exists(ra, ec) && fs::exists(rb, ec))
        return fs::equivalent(ra, rb, ec);
    return fs::weakly_canonical(ra, ec) == fs::weakly_canonical(rb, ec);
}

PendingFile::PendingFile(const fs::path &path, WhenFolderIsLocked locked)
    : state_(std::make_unique<State>()) {
    State &s = *state_;
    s.given = path;
    if (path.empty())
        s.fail("the name is empty");
    if (!path.has_filename())
        s.fail(ERROR_DIRECTORY);
    s.target = ResolveTarget(path);
    s.folder = s.target.parent_path();
    const DWORD attributes = GetFileAttributesW(s.target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            s.fail(ERROR_DIRECTORY);
        s.hadTarget = true;
    }
    // Starts as "exists" so that the loop runs at least once. CREATE_NEW refuses a name already
    // taken, and only that error draws another name; any other ends the loop.
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        const std::wstring name = (s.folder / randomName()).wstring();
        s.file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (s.file != INVALID_HANDLE_VALUE) {
            s.tempName = name;
            error = ERROR_SUCCESS;
        } else {
            error = GetLastError();
        }
    }
    if (error == ERROR_SUCCESS)
        return;
    // Rewriting in place needs all three: access was denied, the caller allowed it, and there is a
    // file to rewrite.
    if (!(error == ERROR_ACCESS_DENIED && locked == WhenFolderIsLocked::RewriteInPlace &&
          s.hadTarget))
        s.fail(error);
    // OPEN_EXISTING does not truncate, so the old contents stay intact until place writes over
    // them.
    s.file = CreateFileW(s.target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (s.file == INVALID_HANDLE_VALUE || GetFileType(s.file) != FILE_TYPE_DISK)
        s.fail(s.file == INVALID_HANDLE_VALUE ? GetLastError() : error);
    s.inPlace = true;
}

// Defaulted here and not in the class because destroying state_ needs the complete State.
PendingFile::~PendingFile() = default;
PendingFile::PendingFile(PendingFile &&other) noexcept = default;

void PendingFile::Write(const void *data, std::size_t size) {
    State &s = *state_;
    if (s.finished)
        s.fail("the file was already finished");
    if (s.inPlace) {
        // Held in memory, since a direct write would destroy the old contents before the caller
        // commits.
        s.inPlaceData.append(static_cast<const char *>(data), size);
        return;
    }
    DWORD error = 0;
    if (!writeAll(s.file, static_cast<const char *>(data), size, error))
        s.fail(error);
}

// Files here are opened as handles, which never take the place of a standard stream.
void ReserveStandardStreams() noexcept {}

void RemoveTemporaryFilesFromSignalHandler() noexcept {}

namespace platform {

const fs::path &givenPath(const PendingFile::State &s) {
    return s.given;
}

void finish(PendingFile::State &s) {
    if (s.finished)
        return;
    // In-place data has not reached the file yet; place flushes it after writing.
    if (!s.inPlace && !FlushFileBuffers(s.file))
        s.fail(GetLastError());
    s.finished = true;
}

const fs::path &targetFolder(const PendingFile::State &s) {
    return s.folder;
}

void backUp(PendingFile::State &s) {
    if (!s.hadTarget || s.inPlace)
        return;
    const std::wstring name = (s.folder / randomName()).wstring();
    if (!CopyFileW(s.target.c_str(), name.c_str(), TRUE))
        s.fail(GetLastError());
    // Recorded only once the copy exists, so ~State never deletes a file of that name that this
    // writer did not create.
    s.backupName = name;
}

void place(PendingFile::State &s) {
    if (s.inPlace) {
        DWORD error = 0;
        if (!writeAll(s.file, s.inPlaceData.data(), s.inPlaceData.size(), error))
            s.fail(error);
        // SetEndOfFile cuts at the current position, which is just behind the new data: 60 bytes
        // written over an old 100 leave 60.
        if (!SetEndOfFile(s.file) || !FlushFileBuffers(s.file))
            s.fail(GetLastError());
    }
    // The unshared handle would block the replacement, so it is closed first; the exchange keeps
    // ~State from closing it again.
    CloseHandle(std::exchange(s.file, INVALID_HANDLE_VALUE));
    if (!s.inPlace) {
        // Without MOVEFILE_REPLACE_EXISTING the move fails if a target has appeared since the
        // constructor looked, and tempName stays set for ~State to delete.
        const BOOL moved =
            s.hadTarget ? ReplaceFileW(s.target.c_str(), s.tempName.c_str(), nullptr,
                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                        : MoveFileExW(s.tempName.c_str(), s.target.c_str(), MOVEFILE_WRITE_THROUGH);
        if (!moved)
            s.fail(GetLastError());
        s.tempName.clear();
    }
    s.placed = true;
}

void restore(PendingFile::State &s) noexcept {
    if (s.inPlace)
        return;
    if (!s.backupName.empty()) {
        if (MoveFileExW(s.backupName.c_str(), s.target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            s.backupName.clear();
    } else if (!s.hadTarget) {
        DeleteFileW(s.target.c_str());
    }
}

// After this the old contents are gone, so restore can no longer bring them back.
void settle(PendingFile::State &s) {
    if (!s.backupName.empty())
        DeleteFileW(s.backupName.c_str());
    s.backupName.clear();
}

// Not on Windows yet: there, two programs putting the same set of files in place at the same
// moment can still interleave.
void removeAbandonedFiles(const fs::path &) noexcept {}

CommitLock::CommitLock(const std::vector<fs::path> &) {}
CommitLock::~CommitLock() = default;

SignalHold::SignalHold() : saved_{} {}
SignalHold::~SignalHold() = default;

} // namespace platform

// FILE_SHARE_READ lets others read but keeps them from writing or deleting the file while it is
// open.
InputFile::InputFile(const fs::path &path) : path_(path) {
    const auto fail = [&path](const std::string &why) {
        return FileError(CannotReadMessage(path, why));
    };
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw fail(reason(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)) {
        // The destructor does not run for a constructor that throws, so the handle is closed by
        // hand.
        CloseHandle(file);
        throw fail("not a regular file");
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    const auto wide = [](DWORD high, DWORD low) {
        // Widened before the shift, because shifting a 32-bit value by 32 is undefined. High 1 and
        // low 5 give 4294967301.
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    version_.Device = info.dwVolumeSerialNumber;
    version_.Index = wide(info.nFileIndexHigh, info.nFileIndexLow);
    version_.Size = wide(info.nFileSizeHigh, info.nFileSizeLow);
    // In 100-nanosecond steps since 1601, 11644473600 seconds before 1970.
    const std::uint64_t written =
        wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    // Made signed before subtracting, so times before 1970 come out negative instead of wrapping.
    version_.ChangedSeconds = static_cast<std::int64_t>(written / 10000000) - 11644473600;
    // A remainder of 5 steps gives 500 nanoseconds; the result stays below one second.
    version_.ChangedNanoseconds = static_cast<std::int64_t>(written % 10000000) * 100;
}

InputFile::~InputFile() {
    if (handle_ != -1)
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// May return less than size, and at most 1 GiB per call, so callers must loop; 0 for a nonzero
// size means the end of the file.
std::size_t InputFile::Read(void *data, std::size_t size) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), data, chunk, &got, nullptr))
        throw FileError(CannotReadMessage(path_, reason(GetLastError())));
    return got;
}

} // namespace fileio
