#include "file_set.h"

#include "atomic_file.h"
#include "gd_font_error.h"
#include "gd_font_reader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest previous content kept for putting back, in bytes.
constexpr std::uint64_t kMaxKeptBytes = std::uint64_t{1} << 32;

// A target's content before it was replaced; none when the target did not exist.
struct Previous {
    std::string Path;
    std::optional<std::vector<std::uint8_t>> Content;
};

Previous keepPrevious(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {path, std::nullopt};
    return {path, ReadFileBytes(path, kMaxKeptBytes)};
}

// Gives path its previous content back; returns an empty string, or why that failed.
std::string restore(const Previous &previous) noexcept {
    try {
        if (!previous.Content) {
            if (::unlink(previous.Path.c_str()) != 0)
                return "Cannot remove \"" + previous.Path + "\". " + std::strerror(errno);
            return {};
        }
        AtomicFile file(previous.Path);
        file.Write(previous.Content->data(), previous.Content->size());
        file.Commit();
        return {};
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace

void writeFilesTogether(const std::vector<FileOutput> &outputs) {
    std::vector<std::unique_ptr<AtomicFile>> staged;
    for (const FileOutput &output : outputs) {
        staged.push_back(std::make_unique<AtomicFile>(output.Path));
        AtomicFile &file = *staged.back();
        output.Produce([&file](const void *data, std::size_t size) { file.Write(data, size); });
    }
    // What the targets hold now, read before any of them is replaced. The last one needs no
    // copy: nothing after it can fail.
    std::vector<Previous> previous;
    for (std::size_t i = 0; i + 1 < staged.size(); ++i)
        previous.push_back(keepPrevious(staged[i]->Path()));
    for (std::size_t i = 0; i < staged.size(); ++i) {
        try {
            staged[i]->Commit();
        } catch (const GdFontError &e) {
            std::string message = e.what();
            for (std::size_t j = 0; j < i; ++j) {
                const std::string failure = restore(previous[j]);
                if (!failure.empty())
                    message += ". Putting the earlier \"" + previous[j].Path +
                               "\" back failed too: " + failure;
            }
            throw GdFontError(message);
        }
    }
}
