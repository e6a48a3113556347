// The safe writer and the bounded reader on real files, on every platform: targets it refuses,
// several outputs put in place together, nothing left behind, and bytes landing in order.
// fileio_posix_test.cpp adds what only POSIX systems have (pipes, devices, modes, owners, a full
// disk, a failing fsync).
#include "tests/fileio_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using fileio::PendingFile;
using fileio_test::errorOf;
using fileio_test::Folder;
using fileio_test::isReadableFile;
using fileio_test::readFile;
using fileio_test::snapshot;
using fileio_test::writeFile;
using fileio_test::writeSafely;

namespace {

// Returns message when it is the writer's refusal of target for reason; the reason's words are
// the system's, so only POSIX systems are held to the exact ones.
testing::AssertionResult refusesFor(const std::string &message, const fs::path &target,
                                    const std::string &posixReason) {
    const std::string prefix = "Cannot write \"" + fileio::DisplayName(target) + "\": ";
#ifdef _WIN32
    const bool matches = message.rfind(prefix, 0) == 0 && message.size() > prefix.size() + 1 &&
                         message.back() == '.';
#else
    const bool matches = message == prefix + posixReason + ".";
#endif
    if (matches)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << message << " is not " << prefix << posixReason << ".";
}

TEST(SafeWriter, RefusesFoldersAndMissingFoldersAndTouchesNothing) {
    Folder folder;
    fs::create_directory(folder / "dir");
    writeFile(folder / "dir" / "inside", "kept");
    const struct {
        const char *name;
        fs::path target;
        std::string reason;
    } cases[] = {
        {"a folder", folder / "dir", "Is a directory"},
        {"a trailing separator", folder / "new" / "", "Is a directory"},
        {"a missing folder", folder / "missing" / "x.gdf", "No such file or directory"},
        {"a file as folder", folder / "dir" / "inside" / "x.gdf", "Not a directory"},
        {"an empty name", fs::path(), "the name is empty"},
    };
    const auto before = snapshot(folder.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(refusesFor(errorOf([&] { writeSafely(c.target, "new"); }), c.target, c.reason));
        EXPECT_EQ(snapshot(folder.path()), before);
    }
}

// Small writes are gathered before they reach the file and large ones are not: mixed, every byte
// still lands in order, the last small ones too.
TEST(SafeWriter, SmallAndLargeWritesLandInOrder) {
    Folder folder;
    std::string expected;
    {
        PendingFile file(folder / "mixed.gdf");
        for (const std::size_t size : {1u, 300u, 16000u, 70000u, 2u, 40000u, 30000u, 5u}) {
            const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            file.Write(piece);
            expected += piece;
        }
        file.Commit();
    }
    EXPECT_TRUE(readFile(folder / "mixed.gdf") == expected);
}

TEST(SafeWriter, AnUncommittedFileLeavesNothingBehind) {
    Folder folder;
    writeFile(folder / "keep.gdf", "old");
    {
        PendingFile file(folder / "keep.gdf");
        file.Write("new contents");
        file.Finish();
        PendingFile other(folder / "other.gdf");
        other.Write("never placed");
    }
    EXPECT_EQ(readFile(folder / "keep.gdf"), "old");
    EXPECT_EQ(snapshot(folder.path()).size(), 1u);
}

// Several outputs go in together: when the last one cannot be placed, the first gets its old
// contents back (or disappears when it is new), so a failed command leaves no output behind.
TEST(SafeWriter, OutputsCommittedTogetherAllLandOrNone) {
    Folder folder;
    writeFile(folder / "a.gdf", "old a");
    {
        PendingFile a(folder / "a.gdf"), b(folder / "b.png"), c(folder / "c.h");
        a.Write("new a");
        b.Write("new b");
        c.Write("new c");
        fileio::CommitTogether({&a, &b, &c});
    }
    EXPECT_EQ(readFile(folder / "a.gdf"), "new a");
    EXPECT_EQ(readFile(folder / "b.png"), "new b");
    EXPECT_EQ(readFile(folder / "c.h"), "new c");
    EXPECT_EQ(snapshot(folder.path()).size(), 3u);

    {
        PendingFile a(folder / "a.gdf"), b(folder / "b.png"), d(folder / "d.c");
        a.Write("newer a");
        b.Write("newer b");
        d.Write("d");
        a.Finish();
        // Something takes d's name between preparing and placing: a folder with a file inside.
        fs::create_directory(folder / "d.c");
        writeFile(folder / "d.c" / "blocker", "x");
        const std::string message = errorOf([&] { fileio::CommitTogether({&a, &b, &d}); });
        EXPECT_EQ(message.rfind("Cannot write \"" + (folder / "d.c").string() + "\": ", 0), 0u)
            << message;
    }
    EXPECT_EQ(readFile(folder / "a.gdf"), "new a");
    EXPECT_EQ(readFile(folder / "b.png"), "new b");
    EXPECT_EQ(snapshot(folder.path()).size(), 5u); // a, b, c, d.c and its blocker

    {
        PendingFile e(folder / "e.gdf"), f(folder / "f.png");
        e.Write("e");
        f.Write("f");
        fs::create_directory(folder / "f.png");
        writeFile(folder / "f.png" / "blocker", "x");
        errorOf([&] { fileio::CommitTogether({&e, &f}); });
    }
    EXPECT_FALSE(fs::exists(folder / "e.gdf")) << "a new first output is taken away again";
}

// What another program does to a target between preparing and placing counts: a file created
// meanwhile gets its contents back when the set fails, instead of being removed as if new.
TEST(SafeWriter, ASetThatFailsGivesBackWhatIsThereWhenItIsPlaced) {
    Folder folder;
    {
        PendingFile a(folder / "a.c"), b(folder / "b.h");
        a.Write("mine");
        b.Write("mine");
        writeFile(folder / "a.c", "another program's");
        fs::create_directory(folder / "b.h");
        writeFile(folder / "b.h" / "blocker", "x");
        EXPECT_NE(errorOf([&] { fileio::CommitTogether({&a, &b}); }), "no error");
    }
    EXPECT_EQ(readFile(folder / "a.c"), "another program's");
    EXPECT_EQ(snapshot(folder.path()).size(), 3u); // a.c, b.h and its blocker
}

// A name in UTF-8 is written as given and shown as it is; a byte sequence that is not UTF-8 is
// shown with \xNN.
TEST(SafeWriter, NamesInUtf8AreWrittenAndShownAsGiven) {
    Folder folder;
    const fs::path cafe = folder / fs::u8path("caf\xC3\xA9.gdf");
    writeSafely(cafe, "x");
    EXPECT_EQ(readFile(cafe), "x");
    EXPECT_EQ(fileio::DisplayName(cafe),
              fileio::DisplayName(folder.path()) +
                  std::string(1, static_cast<char>(fs::path::preferred_separator)) +
                  "caf\xC3\xA9.gdf");
    EXPECT_EQ(fileio::DisplayName(fs::u8path("caf\xC3\xA9")), "caf\xC3\xA9");
    EXPECT_EQ(snapshot(folder.path()).size(), 1u);
}

TEST(SafeReader, ReadsWholeFilesWithinItsLimit) {
    Folder folder;
    writeFile(folder / "data", "12345");
    writeFile(folder / "empty", "");
    EXPECT_EQ(fileio::ReadWholeFile(folder / "data", 5), "12345");
    EXPECT_EQ(fileio::ReadWholeFile(folder / "empty", 0), "");
    EXPECT_EQ(errorOf([&] { fileio::ReadWholeFile(folder / "data", 4); }),
              "Cannot read \"" + fileio::DisplayName(folder / "data") +
                  "\": it is larger than 4 bytes.");
    EXPECT_EQ(errorOf([&] {
                  fileio::ReadWholeFile(folder / "none", 4);
              }).rfind("Cannot read \"" + fileio::DisplayName(folder / "none") + "\": ", 0),
              0u);
    // Both systems name a folder as such, not as a file the user may not read.
    EXPECT_EQ(errorOf([&] { fileio::ReadWholeFile(folder.path(), 4); }),
              "Cannot read \"" + fileio::DisplayName(folder.path()) + "\": Is a directory.");
    EXPECT_TRUE(isReadableFile(folder / "data"));
    EXPECT_FALSE(isReadableFile(folder / "none"));
    EXPECT_FALSE(isReadableFile(folder.path()));
}

TEST(SafeWriter, SameTargetSeesThroughSpelling) {
    Folder folder;
    writeFile(folder / "a.gdf", "x");
    EXPECT_TRUE(fileio::SameTarget(folder / "a.gdf", folder.path() / "." / "a.gdf"));
    EXPECT_TRUE(fileio::SameTarget(folder / "later.png", folder.path() / "." / "later.png"));
    EXPECT_FALSE(fileio::SameTarget(folder / "a.gdf", folder / "b.gdf"));
}

} // namespace
