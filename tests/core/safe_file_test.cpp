#include "common/safe_file.h"

#include "common/error.h"
#include "common/temporary_files.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/ordinary_user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lindenmoor {
namespace {

namespace fs = std::filesystem;

void save(const std::string& path, std::string_view bytes, IfExists ifExists = IfExists::Replace)
{
    SafeFileWriter file(path, ifExists);
    file.write(bytes);
    file.commit();
}

std::string saveFailure(
    const std::string& path, std::string_view bytes, IfExists ifExists = IfExists::Replace)
{
    try {
        save(path, bytes, ifExists);
        return {};
    } catch (const Error& error) {
        return error.what();
    }
}

struct stat statOf(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

std::size_t entriesIn(const std::string& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

using fixture::asOrdinaryUser;
using fixture::kNobody;

TEST(SafeFile, ReplacesTheFileWholeKeepingModeAndOwner)
{
    fixture::TemporaryFolder folder;
    const std::string path = folder.file("results.txt");
    save(path, "first");
    EXPECT_EQ(fixture::readFile(path), "first");
    chmod(path.c_str(), 0640);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    const ino_t before = statOf(path).st_ino;

    save(path, "second");
    EXPECT_EQ(fixture::readFile(path), "second");
    const struct stat after = statOf(path);
    EXPECT_NE(after.st_ino, before) << "a new file took the old one's place";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (geteuid() == 0) {
        EXPECT_EQ(after.st_uid, kNobody);
        EXPECT_EQ(after.st_gid, kNobody);
    }
    EXPECT_EQ(entriesIn(folder.path()), 1u) << "no new file is left beside it";
}

TEST(SafeFile, WritesThroughLinksAndTheLinksStay)
{
    fixture::TemporaryFolder folder;
    fs::create_directory(folder.file("real"));
    const std::string target = folder.file("real/results.txt");
    fixture::writeFile(target, "old");
    // A link to a link to the file, the second one relative.
    fs::create_symlink("real/results.txt", folder.file("inner"));
    fs::create_symlink(folder.file("inner"), folder.file("outer"));

    save(folder.file("outer"), "new");
    EXPECT_EQ(fixture::readFile(target), "new");
    EXPECT_TRUE(fs::is_symlink(folder.file("outer")));
    EXPECT_TRUE(fs::is_symlink(folder.file("inner")));
    EXPECT_EQ(entriesIn(folder.file("real")), 1u);

    // A link that leads to nothing yet makes the file it leads to.
    fs::create_symlink("real/made.txt", folder.file("dangling"));
    save(folder.file("dangling"), "made");
    EXPECT_EQ(fixture::readFile(folder.file("real/made.txt")), "made");
    EXPECT_TRUE(fs::is_symlink(folder.file("dangling")));

    // A loop of links is one clear failure.
    fs::create_symlink("loop-b", folder.file("loop-a"));
    fs::create_symlink("loop-a", folder.file("loop-b"));
    EXPECT_NE(saveFailure(folder.file("loop-a"), "x").find("Too many levels of symbolic links"),
        std::string::npos);
}

// A file the user may write, in a folder the user may not: written where it is.
TEST(SafeFile, AFileInAFolderThatCannotBeWrittenIsWrittenInPlace)
{
    fixture::TemporaryFolder folder;
    const std::string locked = folder.file("locked");
    fs::create_directory(locked);
    const std::string path = locked + "/results.txt";
    fixture::writeFile(path, "a longer previous content");
    chmod(path.c_str(), 0666);
    chmod(locked.c_str(), 0555);
    chmod(folder.path().c_str(), 0755);

    EXPECT_TRUE(asOrdinaryUser([&] {
        save(path, "short");
        return fixture::readFile(path) == "short" && entriesIn(locked) == 1;
    }));
    // A file that is not there cannot be made there: one report, nothing written.
    EXPECT_TRUE(asOrdinaryUser([&] {
        return saveFailure(locked + "/new.txt", "x").find("Permission denied") != std::string::npos
            && entriesIn(locked) == 1;
    }));
    chmod(locked.c_str(), 0755);
}

TEST(SafeFile, DevicesAndPipesAreWrittenToNeverReplaced)
{
    fixture::TemporaryFolder folder;
    // The system's own null device, written as a shell redirection would write it.
    save("/dev/null", "discarded");
    struct stat null = statOf("/dev/null");
    EXPECT_TRUE(S_ISCHR(null.st_mode));
    EXPECT_NE(saveFailure("/dev/full", "x").find("No space left on device"), std::string::npos);

    // A private null device, so that a fault here can never break the machine's.
    if (geteuid() == 0) {
        const std::string device = folder.file("null");
        ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        save(device, "discarded");
        const struct stat after = statOf(device);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_rdev, makedev(1, 3));
        EXPECT_EQ(after.st_uid, 0u);
        fs::create_symlink(device, folder.file("link-to-null"));
        save(folder.file("link-to-null"), "discarded");
        EXPECT_TRUE(fs::is_symlink(folder.file("link-to-null")));
        EXPECT_TRUE(S_ISCHR(statOf(device).st_mode));
    }

    // A named pipe: written to while a reader reads it; refused at once when none does.
    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(saveFailure(pipe, "x"), "Cannot write " + pipe + ": no program is reading from it");
    std::string received;
    std::thread reader([&] { received = fixture::readFile(pipe); });
    // The reader must have opened the pipe before the writer does.
    for (int tries = 0; tries < 500 && saveFailure(pipe, "through the pipe") != ""; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(statOf(pipe).st_mode));

    EXPECT_NE(saveFailure(folder.path(), "x").find("Is a directory"), std::string::npos);
}

// Another program (or another run) makes the file while the writer writes: without leave to
// replace, its file stays and the writer's goes.
TEST(SafeFile, RefusingKeepsAFileMadeMeanwhileAndRemovesItsOwn)
{
    fixture::TemporaryFolder folder;
    const std::string path = folder.file("results.txt");
    const std::string appeared
        = "Cannot write " + path + ": a file of that name was made meanwhile and was left as it is";
    {
        SafeFileWriter file(path, IfExists::Refuse);
        file.write("ours");
        fixture::writeFile(path, "theirs");
        try {
            file.commit();
            ADD_FAILURE() << "the file made meanwhile was replaced";
        } catch (const FileExistsError& error) {
            EXPECT_EQ(error.what(), appeared);
            EXPECT_EQ(error.path(), path);
        }
    }
    EXPECT_EQ(fixture::readFile(path), "theirs");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
    // There before the writer starts: refused at once, nothing made.
    EXPECT_EQ(saveFailure(path, "ours", IfExists::Refuse), appeared);
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    // Where the name is free at the end, the file is made; through a link, where it leads.
    fs::create_symlink("made.txt", folder.file("link"));
    save(folder.file("link"), "made", IfExists::Refuse);
    EXPECT_EQ(fixture::readFile(folder.file("made.txt")), "made");
    EXPECT_TRUE(fs::is_symlink(folder.file("link")));

    // With leave to replace, the file made meanwhile is replaced.
    SafeFileWriter replacing(path, IfExists::Replace);
    replacing.write("ours");
    fixture::writeFile(path, "theirs again");
    replacing.commit();
    EXPECT_EQ(fixture::readFile(path), "ours");
    EXPECT_EQ(entriesIn(folder.path()), 3u);
}

TEST(SafeFile, AWriterDroppedBeforeCommitLeavesThePreviousFileAlone)
{
    fixture::TemporaryFolder folder;
    const std::string path = folder.file("results.txt");
    fixture::writeFile(path, "previous");
    for (const IfExists ifExists : {IfExists::Replace, IfExists::Refuse}) {
        const std::string target = ifExists == IfExists::Replace ? path : folder.file("new.txt");
        SafeFileWriter file(target, ifExists);
        file.write(std::string(300 * 1024, 'x')); // more than is kept before writing
    }
    EXPECT_EQ(fixture::readFile(path), "previous");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// Several writers on one free name, putting their files in place at the same moment: one
// file is there in the end, whole, and every other writer is told.
TEST(SafeFile, OfWritersRacingForOneNameExactlyOneWins)
{
    fixture::TemporaryFolder folder;
    const std::string path = folder.file("results.txt");
    constexpr int kWriters = 4;
    std::latch written(kWriters);
    std::atomic<int> won = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            SafeFileWriter file(path, IfExists::Refuse);
            file.write(std::string(100000, static_cast<char>('a' + i)));
            written.arrive_and_wait();
            try {
                file.commit();
                ++won;
            } catch (const FileExistsError&) {
                ++refused;
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(won, 1);
    EXPECT_EQ(refused, kWriters - 1);
    const std::string kept = fixture::readFile(path);
    ASSERT_EQ(kept.size(), 100000u);
    EXPECT_EQ(kept, std::string(100000, kept[0]));
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// Ended by a signal, a writer leaves the previous file and nothing beside it, and the process
// still ends by that signal.
TEST(SafeFile, ASignalRemovesTheNewFileAndEndsTheProcessAsBefore)
{
    fixture::TemporaryFolder folder;
    const std::string path = folder.file("results.txt");
    fixture::writeFile(path, "previous");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        EXPECT_EXIT(
            {
                removeTemporaryFilesOnSignals();
                SafeFileWriter file(path);
                SafeFileWriter csv(folder.file("results.csv"));
                file.write(std::string(300 * 1024, 'x'));
                raise(signal);
            },
            ::testing::KilledBySignal(signal), "")
            << signal;
        EXPECT_EQ(fixture::readFile(path), "previous");
        EXPECT_EQ(entriesIn(folder.path()), 1u) << signal;
    }
    // Relative paths too, whatever the folder is when the signal comes.
    EXPECT_EXIT(
        {
            removeTemporaryFilesOnSignals();
            if (chdir(folder.path().c_str()) != 0)
                _exit(1);
            SafeFileWriter file("results.txt");
            if (chdir("/") != 0)
                _exit(1);
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
    // A signal ignored from the start (nohup) stays ignored.
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            removeTemporaryFilesOnSignals();
            raise(SIGHUP);
            _exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

// A replacement must not change who owns the file: where a new file cannot have the old one's
// owner and group, the old one is written in place, or not at all when it cannot be written.
TEST(SafeFile, AFileWhoseOwnerANewFileCannotHaveIsWrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the files of another user and group are made by the superuser";
    fixture::TemporaryFolder folder;
    const std::string shared = folder.file("shared");
    fs::create_directory(shared);
    chmod(folder.path().c_str(), 0755);
    chmod(shared.c_str(), 0777); // the user may make files here
    const std::string groups = shared + "/another group.txt";
    fixture::writeFile(groups, "a longer previous content");
    ASSERT_EQ(chown(groups.c_str(), kNobody, 0), 0); // the user's, a group the user is not in
    chmod(groups.c_str(), 0660);
    const ino_t before = statOf(groups).st_ino;
    const std::string others = shared + "/another owner.txt";
    fixture::writeFile(others, "the owner's");
    chmod(others.c_str(), 0644);

    EXPECT_TRUE(asOrdinaryUser([&] {
        save(groups, "short");
        return fixture::readFile(groups) == "short";
    }));
    const struct stat after = statOf(groups);
    EXPECT_EQ(after.st_ino, before);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, 0u);
    EXPECT_EQ(after.st_mode & 07777, 0660u);

    const std::string refused = "a new file could not be given its owner, group and mode, and "
                                "the file itself cannot be written (Permission denied)";
    EXPECT_TRUE(asOrdinaryUser([&] {
        return SafeFileWriter::whyNotWritable(others) == refused
            && saveFailure(others, "x") == "Cannot write " + others + ": " + refused;
    }));
    EXPECT_EQ(fixture::readFile(others), "the owner's");
    EXPECT_EQ(statOf(others).st_uid, 0u);
    EXPECT_EQ(entriesIn(shared), 2u);
}

// The user's mask decides a new file's mode, and reading it must not change it for a moment:
// other threads make files meanwhile.
TEST(SafeFile, TheUserMaskIsNeverChanged)
{
    const mode_t previous = umask(027);
    fixture::TemporaryFolder folder;
    const auto currentMask = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("Umask:"))
                return std::stoi(line.substr(6), nullptr, 8);
        return -1;
    };
    std::atomic<bool> saving = true;
    std::thread saver([&] {
        for (int i = 0; i < 300; ++i)
            save(folder.file("new" + std::to_string(i % 3) + ".txt"), "x");
        saving = false;
    });
    int wrong = 0;
    while (saving)
        wrong += currentMask() != 027;
    saver.join();
    umask(previous);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(statOf(folder.file("new1.txt")).st_mode & 0777, 0640u);
}

} // namespace
} // namespace lindenmoor
