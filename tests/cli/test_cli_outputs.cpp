// Where the CLI writes: never over its input, through devices, FIFOs, sockets and links, to long
// names; and what it says when memory runs out. Each failure leaves the user's files as they were
// and says so in one line with a non-zero exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "CliRunner.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::runCli;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

namespace {

const std::string kPerson = "0 HEAD\n1 CHAR UTF-8\n0 @J@ INDI\n1 NAME John /Smith/\n0 TRLR\n";

// Reads whatever the CLI writes into a FIFO or a socket on a thread of its own. If the CLI never
// opened it, finish() opens it itself, so the reader never waits for ever.
class Reader {
public:
    // The opening step is passed as a function because it may block until the CLI arrives, so it
    // has to run on the new thread while the test goes on to start the CLI.
    explicit Reader(std::function<int()> open, std::function<void()> unblock)
        : unblock_(std::move(unblock)), thread_([this, open = std::move(open)] {
              int fd = open();
              if (fd < 0) return;
              char buf[4096];
              // One read may return just a part of the output, so the pieces are joined until read
              // gives 0, at the end of the stream, or an error.
              for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
                  text_.append(buf, static_cast<size_t>(n));
              ::close(fd);
          }) {}
    // Must be called exactly once: a second join would throw, and destroying a thread that was not
    // joined ends the program. The text is read after the join, when the other thread can no
    // longer be writing to it.
    std::string finish() {
        unblock_();
        thread_.join();
        return text_;
    }

private:
    std::string text_;
    std::function<void()> unblock_;
    // Declared last on purpose. Members are built in order of declaration, and the thread starts
    // at once and appends to text_, which must exist by then.
    std::thread thread_;
};

TEST(CliOutputs, OutputOverTheInputIsRefused) {
    TempDir tmp;
    const std::string in = tmp.file("in.ged"), other = tmp.file("other.ged");
    spit(in, kPerson);
    spit(other, "0 HEAD\n0 @K@ INDI\n0 TRLR\n");
    fs::create_directories(tmp.path() / "sub" / "INDI");
    fs::create_symlink(in, tmp.file("link.ged"));
    // A GEDCOM file named like a page of the site, where the site would write it.
    const std::string page = (tmp.path() / "sub" / "INDI" / "J.html").string();
    spit(page, kPerson);
    // Two more spellings of the input's path. Together with the link they make sure that files are
    // compared by identity and not by the text of their names.
    const std::string viaDot = (tmp.path() / "." / "in.ged").string();
    const std::string viaParent = (tmp.path() / "sub" / ".." / "in.ged").string();
    // The refused merge has the output equal to its second input; the same with the first input is
    // allowed further down. In the last row the site folder differs from the input, but the page
    // for @J@ would land on it.
    const std::vector<std::vector<std::string>> refused = {
        {"report", "descendants", in, "@J@", in},
        {"report", "ancestors", in, "@J@", viaDot},
        {"extract", "descendants", in, "@J@", tmp.file("link.ged")},
        {"extract", "ancestors", tmp.file("link.ged"), "@J@", viaParent},
        {"merge", other, in, viaDot, "--conflicts", "replace"},
        {"html", in, in},
        {"html", in, tmp.file("link.ged")},
        {"html", page, tmp.file("sub")},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(testing::PrintToString(args));
        CliRun r = runCli(tmp.path(), args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.errLines(), 1) << r.err;
        EXPECT_NE(r.err.find("input"), std::string::npos) << r.err;
        EXPECT_EQ(slurp(in), kPerson);
        EXPECT_EQ(slurp(page), kPerson);
        // The link must not be replaced by a file of the same name either.
        EXPECT_TRUE(fs::is_symlink(tmp.file("link.ged")));
    }
    // Saving in place stays allowed: normalize, and a merge whose result replaces FILE.
    CliRun r = runCli(tmp.path(), {"normalize", in, viaDot});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(slurp(in).find("0 @J@ INDI\n"), std::string::npos);
    r = runCli(tmp.path(), {"merge", in, other, in, "--conflicts", "replace"});
    EXPECT_EQ(r.code, 0) << r.err;
    // @K@ comes from the other file, so finding it shows that the merge really replaced its first
    // input.
    EXPECT_NE(slurp(in).find("0 @K@ INDI\n"), std::string::npos);
}

TEST(CliOutputs, AWriteProtectedOutputIsRefusedAndKept) {
    // As a user without privileges, in a folder that user may write, so that only the output's
    // own protection stands in the way. Root drops to "nobody" for it.
    TempDir tmp;
    // When root drops to another user, that user does not own this folder and could not create
    // files in it otherwise.
    fs::permissions(tmp.path(), fs::perms::all);
    const std::string in = tmp.file("in.ged"), out = tmp.file("out.ged"), site = tmp.file("site");
    spit(in, kPerson);
    spit(out, "mine\n");
    fs::create_directory(site);
    spit(site + "/index.html", "mine\n");
    for (const std::string& path : {in, out, site + "/index.html"})
        fs::permissions(path,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Only the write bits go. Reading and entering the folder still work, so being unable to write
    // is the one obstacle for html.
    fs::permissions(site, fs::perms::all & ~fs::perms::owner_write & ~fs::perms::group_write &
                              ~fs::perms::others_write);
    // Root is not held back by permission bits, so the commands would succeed and the test would
    // prove nothing. An ordinary user needs no launcher.
    const std::string launcher =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";

    // The second part is the path the message must name. For html that is the site folder, not the
    // protected page in it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"normalize", in, out}, out},
        {{"merge", in, in, out, "--conflicts", "keep-both"}, out},
        {{"report", "descendants", in, "@J@", out}, out},
        {{"extract", "ancestors", in, "@J@", out}, out},
        {{"html", in, site}, site},
    };
    for (const auto& [args, refused] : cases) {
        SCOPED_TRACE(args[0]);
        CliRun r = runCli(tmp.path(), args, "", launcher);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "kinloom-cli: cannot write " + refused + ": it is write-protected\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(slurp(out), "mine\n");
        EXPECT_EQ(slurp(site + "/index.html"), "mine\n");
    }
    const std::vector<std::string> left{"in.ged", "out.ged", "site"};
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order, so the names are sorted before they are compared. The
    // exact list also shows that no temporary file was left.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, left);
    EXPECT_EQ(std::distance(fs::directory_iterator(site), {}), 1);
    // Without write permission on the folder its page could not be deleted when the test cleans
    // up.
    fs::permissions(site, fs::perms::owner_all);
}

TEST(CliOutputs, DevicesFifosAndSocketsAreWrittenThrough) {
    TempDir tmp;
    const std::string in = tmp.file("in.ged");
    spit(in, kPerson);
    const std::vector<std::string> report = {"report", "descendants", in, "@J@"};
    auto reportTo = [&](const std::string& out) {
        std::vector<std::string> args = report;
        args.push_back(out);
        return runCli(tmp.path(), args);
    };

    CliRun r = reportTo("/dev/stdout");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Descendants of John Smith\n\n(0) John Smith\n"), std::string::npos)
        << r.out;

    // Through a link too: the link's target, a device, stays a device.
    fs::create_symlink("/dev/null", tmp.file("null-link"));
    for (const std::string& out : {std::string("/dev/null"), tmp.file("null-link")}) {
        r = reportTo(out);
        EXPECT_EQ(r.code, 0) << out << ": " << r.err;
        // Writing a new file and renaming it over the path would turn the device into a plain
        // file; this check would catch that.
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
    EXPECT_TRUE(fs::is_symlink(tmp.file("null-link")));

    const std::string fifo = tmp.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader starts before the CLI because opening a FIFO blocks until both ends are there. To
    // unblock, the test opens the writing end without waiting. That releases a reader still stuck
    // in open; with no reader left it fails at once, and closing -1 does no harm.
    Reader fromFifo([&] { return ::open(fifo.c_str(), O_RDONLY); },
                    [&] { ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)); });
    r = reportTo(fifo);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(fromFifo.finish().find("(0) John Smith\n"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(fifo));

    const std::string sock = tmp.file("sock");
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. The strict comparison leaves room for the closing zero that
    // strcpy adds.
    ASSERT_LT(sock.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, sock.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The socket must be listening before the CLI runs, or its connection would be turned down.
    ASSERT_EQ(::listen(listener, 1), 0);
    Reader fromSocket([&] { return ::accept(listener, nullptr, nullptr); },
                      [&] {
                          // If the CLI never connected, this connection ends the wait in accept,
                          // and closing it ends the reading. Otherwise it just stays in the queue
                          // unread.
                          int self = ::socket(AF_UNIX, SOCK_STREAM, 0);
                          ::connect(self, reinterpret_cast<sockaddr*>(&address), sizeof address);
                          ::close(self);
                      });
    r = reportTo(sock);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(fromSocket.finish().find("(0) John Smith\n"), std::string::npos);
    EXPECT_TRUE(fs::is_socket(sock));
    ::close(listener);
}

TEST(CliOutputs, LinksToMissingFilesAndLongNames) {
    TempDir tmp;
    const std::string in = tmp.file("in.ged");
    spit(in, kPerson);
    fs::create_directories(tmp.path() / "out");
    // A relative link, resolved from the link's own folder.
    fs::create_symlink("../made.txt", tmp.path() / "out" / "link.txt");
    // The target does not exist yet, so the CLI has to create it through the link. "../made.txt"
    // seen from out is made.txt in the temporary folder, where the check below looks for it.
    CliRun r = runCli(tmp.path(), {"report", "descendants", in, "@J@", tmp.file("out/link.txt")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "out" / "link.txt"));
    EXPECT_NE(slurp(tmp.file("made.txt")).find("(0) John Smith\n"), std::string::npos);

    // The longest name a folder can hold; "é" makes the cut of a temporary name fall inside a
    // character.
    for (const std::string& name :
         {std::string(251, 'a') + ".ged", "\xC3\xA9" + std::string(249, 'b') + ".ged"}) {
        // 251 + 4 and 2 + 249 + 4 both give 255 bytes, the usual limit for one name. A temporary
        // name formed by adding to it would be too long.
        ASSERT_EQ(name.size(), 255u);
        fs::create_directories(tmp.path() / "long");
        const std::string out = (tmp.path() / "long" / name).string();
        r = runCli(tmp.path(), {"normalize", in, out});
        // Success shows that the output could be written although its name leaves no room for a
        // suffix.
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(slurp(out).find("0 @J@ INDI\n"), std::string::npos);
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() / "long"), {}),
                  1);  // no temporary left
        fs::remove_all(tmp.path() / "long");
    }
}

TEST(CliOutputs, OutOfMemoryIsOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
    TempDir tmp;
    const std::string big = tmp.file("big.ged");
    {
        // The stream lives in a block of its own so that it is flushed and closed before the CLI
        // reads the file.
        std::ofstream f(big, std::ios::binary);
        f << "0 HEAD\n";
        for (int i = 0; i < 400000; ++i)
            f << "0 @I" << i << "@ INDI\n1 NAME Person" << i << " /Many/\n1 SEX M\n";
        f << "0 TRLR\n";
    }
    const std::string out = tmp.file("out.ged");
    spit(out, "old");
    // The shell counts this limit in units of 1024 bytes, so the CLI gets about 117 MiB of address
    // space, too little for 400000 people.
    CliRun r = runCli(tmp.path(), {"normalize", big, out}, "ulimit -v 120000;");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.errLines(), 1) << r.err;
    EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
    // The old content must survive, so the output may not be emptied before the new text is
    // complete.
    EXPECT_EQ(slurp(out), "old");
}

}  // namespace
