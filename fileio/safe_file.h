// Writing and reading files without surprises: every output is written beside its target and put
// in place only once it is complete, several outputs can be put in place together, and readers
// take regular files only and never block on a pipe or a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fileio {

// A file that cannot be read or written; the message names the file and the reason. The layers
// above throw it, or a type derived from it, for every failure that concerns a file.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns the message of a failed write: Cannot write "<path>": <reason>. (path as DisplayName
// shows it; reason is one clause without the final full stop).
std::string CannotWriteMessage(const std::filesystem::path &path, const std::string &reason);

// Returns the message of a failed read: Cannot read "<path>": <reason>.
std::string CannotReadMessage(const std::filesystem::path &path, const std::string &reason);

// Returns the length of the well-formed UTF-8 sequence that bytes starts with, or 0 when it
// starts with a byte that begins none (bytes must not be empty).
std::size_t Utf8SequenceLength(std::string_view bytes);

// Returns path for messages: its bytes as UTF-8 where they are UTF-8, every other byte as \xNN.
std::string DisplayName(const std::filesystem::path &path);

// Returns the file a write to path replaces: path itself, or for a symbolic link (also a
// dangling one) the file it finally points to, as an absolute path.
std::filesystem::path ResolveTarget(const std::filesystem::path &path);

// Returns true when writes to a and b would replace the same file (after following links).
bool SameTarget(const std::filesystem::path &a, const std::filesystem::path &b);

// A file an operation reads or writes, with the words that name it in messages, e.g.
// "-o/--output" or "--font-file".
struct NamedFile {
    std::filesystem::path Path;
    std::string Role;
};

// Two names of one file among an operation's files: an output and an input it reads, or two of
// its outputs.
struct FileClash {
    NamedFile Output;
    NamedFile Other;
    bool OtherIsInput = false;
};

// Returns the first output that is the same file (SameTarget: links followed, then the same
// device and inode, or for names not yet taken the same path) as one of inputs or as an earlier
// output; nothing when every output is a file of its own. Writing a clashing set would replace
// a file being read, or write one file twice.
std::optional<FileClash> FindFileClash(const std::vector<NamedFile> &inputs,
                                       const std::vector<NamedFile> &outputs);

// Returns the sentence that refuses clash, naming both files, without a final full stop, e.g.
// -o/--output "f.gdf" names the font file being read, --font-file "f.gdf".
std::string FileClashMessage(const FileClash &clash);

// What to do when the target's folder refuses a temporary file.
enum class WhenFolderIsLocked {
    Fail,          // report the folder's error
    RewriteInPlace // rewrite a writable existing file directly (not atomic; for small files)
};

// New contents for one file. The constructor checks the target (a regular file, a link to one,
// or a name not yet taken: never a folder, device, pipe or socket) and creates a temporary file
// in the target's folder with the target's permissions (new files: 0666 less the umask) and, for
// a process running as root, the target's owner and group. Nothing appears under the target's
// name before Commit or CommitTogether; a PendingFile dropped uncommitted leaves nothing behind.
// Every failure throws FileError naming the file the caller gave.
class PendingFile {
public:
    explicit PendingFile(const std::filesystem::path &path,
                         WhenFolderIsLocked locked = WhenFolderIsLocked::Fail);
    ~PendingFile();
    PendingFile(PendingFile &&other) noexcept;
    PendingFile &operator=(PendingFile &&) = delete;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Appends size bytes; a short write is an error.
    void Write(const void *data, std::size_t size);
    // Appends bytes.
    void Write(const std::string &bytes) { Write(bytes.data(), bytes.size()); }
    // Puts every byte on disk; after this only the final replacement is left to do.
    void Finish();
    // Finishes if needed and replaces the target with the new contents.
    void Commit();

    // Returns the path the caller gave.
    const std::filesystem::path &Path() const;

    struct State;

private:
    friend void CommitTogether(const std::vector<PendingFile *> &files);
    std::unique_ptr<State> state_;
};

// Puts several finished (or finishable) files in place: all of them, or, when one fails, none,
// each earlier target getting its old contents back. Throws the first failure.
void CommitTogether(const std::vector<PendingFile *> &files);

// Writes bytes to path through a PendingFile.
void WriteFileSafely(const std::filesystem::path &path, const std::string &bytes,
                     WhenFolderIsLocked locked = WhenFolderIsLocked::Fail);

// Makes each closed standard stream (input, output, error) a descriptor that refuses reads or
// writes as a closed one does, so that no file the program opens later takes its number and
// receives what is printed; call first thing in main.
void ReserveStandardStreams() noexcept;

// Removes the temporary files of every PendingFile still open; safe to call from a signal
// handler (it only unlinks names that were prepared beforehand).
void RemoveTemporaryFilesFromSignalHandler() noexcept;

// Which file a file is and when it last changed (in seconds since 1970 and nanoseconds, as
// precise as the file system keeps it): two opens of a file nobody changed in between give equal
// versions; a file replaced, rewritten or resized gives another, except that a change within the
// file system's clock step of the last one may leave the time as it was.
struct FileVersion {
    std::uint64_t Device = 0, Index = 0, Size = 0;
    std::int64_t ChangedSeconds = 0, ChangedNanoseconds = 0;
    bool operator==(const FileVersion &o) const {
        return Device == o.Device && Index == o.Index && Size == o.Size &&
               ChangedSeconds == o.ChangedSeconds && ChangedNanoseconds == o.ChangedNanoseconds;
    }
    bool operator!=(const FileVersion &o) const { return !(*this == o); }
};

// A regular file opened for reading: opening never blocks (a pipe or device is refused before any
// read), and the contents are read in pieces the caller chooses.
class InputFile {
public:
    // Opens path; throws FileError naming it when it is missing, unreadable or not a regular file.
    explicit InputFile(const std::filesystem::path &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Returns the file's size in bytes when it was opened.
    std::uint64_t Size() const { return version_.Size; }
    // Returns the version of the file that was opened.
    const FileVersion &Version() const { return version_; }
    // Reads up to size bytes into data; returns how many were read, 0 at the end of the file.
    std::size_t Read(void *data, std::size_t size);
    // Reads exactly size bytes; a file that ends sooner is an error.
    void ReadExactly(void *data, std::size_t size);
    // Returns all Size() bytes of a file not read from yet; throws FileError when there are more
    // than maxBytes or the file ends sooner.
    std::string ReadAll(std::uint64_t maxBytes);

private:
    std::filesystem::path path_;
    FileVersion version_;
    std::intptr_t handle_ = -1; // a file descriptor, or a Windows HANDLE
};

// Returns the whole contents of the regular file at path; throws FileError when it cannot be
// read or holds more than maxBytes bytes.
std::string ReadWholeFile(const std::filesystem::path &path, std::uint64_t maxBytes);

} // namespace fileio
