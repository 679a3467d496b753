#include "documents/folder_scan.h"

#include "common/error.h"
#include "common/file_bytes.h"
#include "common/file_exists.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/ordinary_user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lindenmoor {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Every file a scan lists, as full paths in the order given.
Names scannedFiles(const std::string& root, const std::vector<std::string>& patterns)
{
    Names files;
    scanFolders(root, patterns, [&](const std::string& folder, const Names& names) {
        for (const std::string& name : names)
            files.push_back(folder + "/" + name);
    });
    return files;
}

using fixture::asOrdinaryUser;
using fixture::kNobody;

// Removes name in folder with all it holds, by descriptors: paths past the longest the
// system takes cannot be removed by path.
void removeTree(int folder, const char* name)
{
    if (DIR* listing = fdopendir(openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW))) {
        Names names;
        while (const dirent* entry = readdir(listing))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        for (const std::string& entry : names)
            if (unlinkat(dirfd(listing), entry.c_str(), 0) != 0)
                removeTree(dirfd(listing), entry.c_str());
        closedir(listing);
    }
    unlinkat(folder, name, AT_REMOVEDIR);
}

// A chain of folders under a temporary folder whose path is longer than the system takes
// (5,000 characters and more), made and removed a folder at a time.
class DeepChain {
public:
    static constexpr int kLevels = 25;

    explicit DeepChain(const fixture::TemporaryFolder& base)
        : m_base(base.path())
        , m_bottom(m_base)
    {
        int folder = open(m_base.c_str(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < kLevels; ++level) {
            const std::string name = std::to_string(level) + std::string(200, 'd');
            EXPECT_EQ(mkdirat(folder, name.c_str(), 0755), 0) << level;
            const int next = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
            close(folder);
            folder = next;
            m_bottom += "/" + name;
        }
        m_folder = folder;
    }
    ~DeepChain()
    {
        close(m_folder);
        const int base = open(m_base.c_str(), O_RDONLY | O_DIRECTORY);
        removeTree(base, ("0" + std::string(200, 'd')).c_str());
        close(base);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

    const std::string& bottom() const { return m_bottom; }
    void write(const char* name, const std::string& bytes) const
    {
        const int file = openat(m_folder, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(file);
    }
    void link(const char* target, const char* name) const
    {
        EXPECT_EQ(symlinkat(target, m_folder, name), 0);
    }
    void makeFolder(const char* name) const { EXPECT_EQ(mkdirat(m_folder, name, 0755), 0); }

private:
    std::string m_base;
    std::string m_bottom;
    int m_folder = -1;
};

// Lowers the limit on open descriptors to a few more than are open now, for its lifetime.
class FewDescriptors {
public:
    explicit FewDescriptors(int more)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = open("/dev/null", O_RDONLY);
        close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree + more);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;

private:
    rlimit m_saved{};
};

TEST(MatchesPattern, WildcardsIgnoreCase)
{
    EXPECT_TRUE(matchesPattern("REPORT.DOC", "*.doc"));
    EXPECT_TRUE(matchesPattern("report.docx", "*.do*"));
    EXPECT_FALSE(matchesPattern("report.txt", "*.do*"));
    EXPECT_TRUE(matchesPattern("no extension", "*.*"));
    EXPECT_TRUE(matchesPattern("a.b.c", "*.c"));
    EXPECT_TRUE(matchesPattern("ÉTÉ.DOC", "été.doc"));
    EXPECT_TRUE(matchesPattern("x1.doc", "x?.doc"));
    EXPECT_TRUE(matchesPattern("xé.doc", "x?.doc")); // one character, two bytes
    EXPECT_FALSE(matchesPattern("x12.doc", "x?.doc"));
    EXPECT_FALSE(matchesPattern("a.doc", "*.doc "));
    // Names that are not UTF-8 (Latin-1 ones) match byte by byte.
    EXPECT_TRUE(matchesPattern("caf\xE9.docx", "*.docx"));
    EXPECT_TRUE(matchesPattern("caf\xE9.docx", "caf?.docx"));
    EXPECT_TRUE(matchesPattern("\xC3\xE9\xE0.doc", "???.doc"));
}

TEST(FolderScan, ListsNamesThatAreNotUtf8)
{
    fixture::TemporaryFolder root;
    fixture::writeFile(root.file("caf\xE9.docx"), "x");
    fixture::writeFile(root.file("na\xEFve.txt"), "x");
    EXPECT_EQ(listFolderFiles(root.path(), "*.docx"), (Names{"caf\xE9.docx"}));
}

TEST(FolderScan, WalksLevelByLevelInNameOrder)
{
    fixture::TemporaryFolder root;
    for (const char* folder : {"b", "a", "a/deep", ".hidden", "b/z"})
        fs::create_directories(root.file(folder));
    for (const char* file : {"2.doc", "1.DOC", ".secret.doc", "~$lock.doc", "a/x.doc",
             "a/deep/y.doc", ".hidden/no.doc", "b/z/w.doc", "b/note.txt"})
        fixture::writeFile(root.file(file), "x");

    const Names folders = collectFolders(root.path());
    EXPECT_EQ(folders,
        (Names{root.path(), root.file("a"), root.file("b"), root.file("a") + "/deep",
            root.file("b") + "/z"}));
    EXPECT_EQ(listFolderFiles(root.path(), "*.doc"),
        (Names{".secret.doc", "1.DOC", "2.doc", "~$lock.doc"}));
    EXPECT_EQ(listFolderFiles(root.file("b"), "*.*"), (Names{"note.txt"}));
    EXPECT_EQ(listFolderFiles(root.file("missing"), "*.*"), Names{});
    // Files listed on the way come folder by folder in the same order.
    EXPECT_EQ(scannedFiles(root.path(), {"*.doc"}),
        (Names{root.file(".secret.doc"), root.file("1.DOC"), root.file("2.doc"),
            root.file("~$lock.doc"), root.file("a/x.doc"), root.file("a/deep/y.doc"),
            root.file("b/z/w.doc")}));
}

TEST(FolderScan, EntersAFolderOnlyOnceWhateverTheLinks)
{
    fixture::TemporaryFolder root;
    fs::create_directories(root.file("a/b"));
    fs::create_directory_symlink(root.path(), root.file("a/b/up"));
    fs::create_directory_symlink(root.file("a"), root.file("again"));
    const Names folders = collectFolders(root.path());
    EXPECT_EQ(folders, (Names{root.path(), root.file("a"), root.file("a") + "/b"}));
    EXPECT_EQ(scanFolders(root.path()).unreadable, Names{});
}

// Named pipes, sockets and devices would hang or flood a run: a scan leaves them out, and a
// link that leads nowhere stays in so that its document is reported missing.
TEST(FolderScan, ListsFilesAndLinksButNoPipesSocketsOrDevices)
{
    fixture::TemporaryFolder root;
    fixture::writeFile(root.file("a.doc"), "x");
    ASSERT_EQ(mkfifo(root.file("pipe.doc").c_str(), 0600), 0);
    fs::create_symlink(root.file("pipe.doc"), root.file("link to pipe.doc"));
    fs::create_symlink("/dev/zero", root.file("zero.doc"));
    fs::create_symlink(root.file("a.doc"), root.file("b.doc"));
    fs::create_symlink(root.file("gone"), root.file("c.doc"));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root.file("socket.doc");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    EXPECT_EQ(listFolderFiles(root.path(), "*.doc"), (Names{"a.doc", "b.doc", "c.doc"}));
    EXPECT_EQ(scannedFiles(root.path(), {"*.doc"}),
        (Names{root.file("a.doc"), root.file("b.doc"), root.file("c.doc")}));
    close(listener);
}

// However deep a folder, its documents are found and read, with the few descriptors a process
// may be allowed, and links in it are followed as anywhere else.
TEST(FolderScan, ReachesAndReadsFilesPastTheLongestPath)
{
    fixture::TemporaryFolder root;
    const DeepChain chain(root);
    chain.write("deep.docx", "deep bytes");
    chain.link("deep.docx", "again.docx");
    chain.makeFolder("below");
    chain.link("..", "below/up");
    const std::string deep = chain.bottom() + "/deep.docx";
    ASSERT_GT(deep.size(), 5000u);

    FolderScan scan;
    Names files;
    {
        const FewDescriptors few(8);
        scan = scanFolders(root.path(), {"*.docx"}, [&](const std::string& folder, Names& names) {
            for (const std::string& name : names)
                files.push_back(folder + "/" + name);
        });
    }
    EXPECT_EQ(files, (Names{chain.bottom() + "/again.docx", deep}));
    EXPECT_EQ(scan.folders.size(), DeepChain::kLevels + 2u); // the link back up not entered
    EXPECT_EQ(scan.folders.back(), chain.bottom() + "/below");
    EXPECT_EQ(scan.unreadable, Names{});
    EXPECT_EQ(listFolderFiles(chain.bottom(), "*.docx"), (Names{"again.docx", "deep.docx"}));

    EXPECT_EQ(readFileBytes(deep, 100), "deep bytes");
    EXPECT_EQ(readFileBytes(chain.bottom() + "/again.docx", 100), "deep bytes");
    EXPECT_EQ(readFileBytes(chain.bottom() + "/below/up/deep.docx", 100), "deep bytes");
    EXPECT_TRUE(fileExists(deep));
    EXPECT_FALSE(fileExists(deep + ".gone"));
    EXPECT_THROW(
        try { readFileBytes(deep + ".gone", 100); } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "The file does not exist");
            throw;
        },
        Error);
    EXPECT_THROW(readFileBytes(chain.bottom(), 100), Error); // a folder
}

// A folder that cannot be opened is passed over and named once, however many links lead to
// it; what is around it is scanned as ever.
TEST(FolderScan, NamesAFolderItCannotOpenOnce)
{
    fixture::TemporaryFolder root;
    fs::create_directories(root.file("locked/inner"));
    fs::create_directories(root.file("open"));
    fixture::writeFile(root.file("open/a.doc"), "x");
    fixture::writeFile(root.file("locked/b.doc"), "x");
    fs::create_directory_symlink(root.file("locked"), root.file("open/link"));
    fs::permissions(root.file("locked"), fs::perms::none);

    const bool scanned = asOrdinaryUser([&] {
        Names files;
        const FolderScan scan
            = scanFolders(root.path(), {"*.doc"}, [&](const std::string&, const Names& names) {
                  files.insert(files.end(), names.begin(), names.end());
              });
        const bool right = scan.unreadable == Names{root.file("locked")}
            && scan.folders == Names{root.path(), root.file("open")} && files == Names{"a.doc"};
        if (!right)
            std::fprintf(stderr, "unreadable: %zu, folders: %zu, files: %zu\n",
                scan.unreadable.size(), scan.folders.size(), files.size());
        return right;
    });
    fs::permissions(root.file("locked"), fs::perms::owner_all);
    EXPECT_TRUE(scanned);
}

} // namespace
} // namespace lindenmoor
