#include "ini_file.h"

#include "ini_text.h"
#include "ini_values.h"

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

// Owns an open file descriptor and closes it when dropped.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }

    // Closes now and gives the error number, or 0 when the close went well.
    int close() {
        const int result = ::close(std::exchange(fd_, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Deletes a temporary file unless it was kept.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() {
        if (!kept_)
            ::unlink(path_.c_str());
    }

    const fs::path &path() const { return path_; }
    void keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

// Reads the whole file, or gives nothing and sets error to the reason.
std::optional<std::string> readWholeFile(const fs::path &path, int &error) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return std::nullopt;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

// The file that a write goes to: the target of a symbolic link, otherwise the path itself.
fs::path writeTarget(const fs::path &path) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        const fs::path target = fs::weakly_canonical(path, error);
        if (!error)
            return target;
    }
    return path;
}

IniError cannotWrite(const fs::path &path, const std::string &reason) {
    return IniError("Cannot write to " + path.string() + ": " + reason);
}

// Replaces the file's contents through a temporary file in the same folder, so a failure leaves
// the old contents in place.
void replaceFile(const fs::path &target, std::string_view text, const fs::path &shownPath) {
    struct stat oldStatus {};
    const bool hadFile = ::stat(target.c_str(), &oldStatus) == 0;
    const mode_t mode = hadFile ? (oldStatus.st_mode & 07777) : 0666;

    const fs::path folder = target.parent_path();
    const std::string baseName =
        "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-";
    int fdNumber = -1;
    fs::path temporaryPath;
    for (int attempt = 0; fdNumber < 0; ++attempt) {
        temporaryPath = folder / (baseName + std::to_string(attempt));
        fdNumber = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fdNumber < 0 && (errno != EEXIST || attempt >= 100))
            throw cannotWrite(shownPath, systemReason(errno));
    }
    FileDescriptor fd(fdNumber);
    TemporaryFile temporary(temporaryPath);

    if (hadFile && ::fchmod(fd.get(), mode) != 0) {
        // The permissions from the creation mask are acceptable when they cannot be copied.
    }

    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd.get(), text.data() + written, text.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw cannotWrite(shownPath, systemReason(errno));
        }
        if (count == 0)
            throw cannotWrite(shownPath, "nothing was written");
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(fd.get()) != 0)
        throw cannotWrite(shownPath, systemReason(errno));
    if (const int error = fd.close(); error != 0)
        throw cannotWrite(shownPath, systemReason(error));
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        throw cannotWrite(shownPath, systemReason(errno));
    temporary.keep();
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

void checkEntry(const fs::path &path, std::string_view section, std::string_view key,
                std::string_view value) {
    constexpr std::string_view whitespace = " \t\r\n\v\f";
    if (section.find_first_not_of(whitespace) == section.npos)
        throw cannotWrite(path, "the section name is empty");
    if (key.find_first_not_of(whitespace) == key.npos)
        throw cannotWrite(path, "the key name is empty");
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        throw cannotWrite(path, "a name or value holds a line break");
    if (section.find(']') != section.npos)
        throw cannotWrite(path, "the section name holds ']'");
    if (key.find('=') != key.npos)
        throw cannotWrite(path, "the key name holds '='");
    const std::size_t keyStart = key.find_first_not_of(whitespace);
    if (key[keyStart] == '[' || key[keyStart] == ';' || key[keyStart] == '#')
        throw cannotWrite(path, "the key name starts with '[', ';' or '#'");
}

std::optional<std::string> readValue(const fs::path &path, std::string_view section,
                                     std::string_view key) {
    int error = 0;
    const std::optional<std::string> text = readWholeFile(path, error);
    if (!text)
        return std::nullopt;
    return findIniValue(*text, section, key);
}

void writeValue(const fs::path &path, std::string_view section, std::string_view key,
                std::string_view value) {
    checkEntry(path, section, key, value);
    const fs::path target = writeTarget(path);
    int error = 0;
    std::optional<std::string> text = readWholeFile(target, error);
    if (!text) {
        if (error != ENOENT)
            throw cannotWrite(path, "cannot read it: " + systemReason(error));
        text.emplace();
    }
    replaceFile(target, setIniValue(*text, section, key, value), path);
}

} // namespace

IniFile::IniFile(const fs::path &path) {
    std::error_code error;
    path_ = fs::absolute(path, error);
    if (error)
        path_ = path;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const std::optional<std::string> value = readValue(path_, section, key);
    return value ? *value : std::string(defaultValue);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const std::optional<std::string> value = readValue(path_, section, key);
    if (!value)
        return defaultValue;
    return parseIniInteger(*value).value_or(defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::optional<std::string> value = readValue(path_, section, key);
    if (!value)
        return defaultValue;
    return parseIniFlag(*value).value_or(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    writeValue(path_, section, key, value);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
    writeValue(path_, section, key, formatIniInteger(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeValue(path_, section, key, formatIniFlag(value));
}
