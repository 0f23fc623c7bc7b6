// The one way an output is written: what is at the path before, and what is there after a
// committed and after a dropped output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "capture/io/directory_output.h"
#include "capture/io/output_file.h"
#include "tests/support/scratch_dir.h"

namespace qf {

namespace {

namespace fs = std::filesystem;

struct OutputFileTest : ::testing::Test {
    ScratchDir scratch;
    fs::path dir = scratch.path();
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void put(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    std::size_t entries() {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(OutputFileTest, AFileIsReplacedOnlyWhenComplete) {
    struct Case {
        const char* what;
        bool existing, commit;
        const char* after;  // the path's content afterwards; nullptr: no file
    };
    const Case cases[] = {
        {"new, committed", false, true, "new"},
        {"new, dropped", false, false, nullptr},
        {"existing, committed", true, true, "new"},
        {"existing, dropped", true, false, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path path = dir / "out.bin";
        fs::remove(path);
        if (c.existing) {
            put(path, "old");
            fs::permissions(path,
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        OutputFile out;
        std::string why;
        ASSERT_TRUE(out.open(path, why)) << why;
        ASSERT_TRUE(out.write("new", 3));
        if (c.existing) {
            EXPECT_EQ(read(path), "old") << "untouched while the output is open";
        } else {
            EXPECT_FALSE(fs::exists(path)) << "not there while the output is open";
        }
        // The file being written has no name, so a process ended at once leaves nothing.
        EXPECT_EQ(entries(), c.existing ? 1u : 0u) << "a temporary name while the output is open";
        if (c.commit) {
            ASSERT_TRUE(out.commit(why)) << why;
        } else {
            out.discard();
        }
        if (c.after) {
            EXPECT_EQ(read(path), c.after);
        } else {
            EXPECT_FALSE(fs::exists(path));
        }
        if (c.existing && c.commit) {
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
                << "the replacement keeps the old file's permissions";
        }
        EXPECT_EQ(entries(), c.after ? 1u : 0u) << "no temporary file is left";
    }
}

TEST_F(OutputFileTest, ALinkIsFollowedAndStays) {
    fs::create_directories(dir / "real");
    put(dir / "real" / "target", "old");
    fs::create_symlink("real/target", dir / "link");
    fs::create_symlink("link", dir / "link-to-link");
    OutputFile out;
    std::string why;
    ASSERT_TRUE(out.open(dir / "link-to-link", why)) << why;
    ASSERT_TRUE(out.write("new", 3));
    ASSERT_TRUE(out.commit(why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-link"));
    EXPECT_EQ(read(dir / "real" / "target"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);

    // A dangling link: the file is made where it points.
    fs::create_symlink("real/later", dir / "dangling");
    ASSERT_TRUE(out.open(dir / "dangling", why)) << why;
    ASSERT_TRUE(out.write("made", 4));
    ASSERT_TRUE(out.commit(why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(read(dir / "real" / "later"), "made");
}

TEST_F(OutputFileTest, AFifoIsWrittenInPlaceAndStaysAFifo) {
    fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = read(fifo); });
    OutputFile out;
    std::string why;
    ASSERT_TRUE(out.open(fifo, why)) << why;
    EXPECT_TRUE(out.inPlace());
    EXPECT_FALSE(out.canRewrite());
    ASSERT_TRUE(out.write("streamed", 8));
    ASSERT_TRUE(out.commit(why)) << why;
    reader.join();
    EXPECT_EQ(got, "streamed");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, FailuresSayTheSystemsReason) {
    struct Case {
        std::string path;
        const char* reason;
    };
    put(dir / "plain", "x");
    const Case cases[] = {
        {(dir / "missing" / "a.wav").string(), "No such file or directory"},
        {(dir / "plain" / "a.wav").string(), "Not a directory"},
        {dir.string(), "Is a directory"},
        {(dir / std::string(300, 'n')).string(), "File name too long"},
        {std::string(100000, 'n'), "File name too long"},
    };
    for (const Case& c : cases) {
        OutputFile out;
        std::string why;
        EXPECT_FALSE(out.open(c.path, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_LT(why.size(), 400u) << "a long name is cut in the message";
    }
    // A file the user may not write, in a folder they may: refused as cp refuses it, but for
    // root, who may write anything.
    fs::path guarded = dir / "guarded.wav";
    put(guarded, "old");
    fs::permissions(guarded,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    OutputFile out;
    std::string why;
    bool opened = out.open(guarded, why);
    if (geteuid() == 0) {
        EXPECT_TRUE(opened) << why;
    } else {
        EXPECT_FALSE(opened);
        EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    }
    out.discard();
    EXPECT_EQ(read(guarded), "old");
    // A name that nearly fills a directory entry still has room for its temporary beside it.
    fs::path longest = dir / std::string(NAME_MAX, 'n');
    ASSERT_TRUE(out.open(longest, why)) << why;
    ASSERT_TRUE(out.commit(why)) << why;
    EXPECT_TRUE(fs::exists(longest));
}

TEST_F(OutputFileTest, AFullDeviceFailsWithItsReasonAndStaysADevice) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not writable here";
    OutputFile out;
    std::string why;
    ASSERT_TRUE(out.open("/dev/full", why)) << why;
    std::string block(1 << 17, 'x');  // more than the buffer: written at once
    EXPECT_FALSE(out.write(block.data(), block.size()));
    EXPECT_EQ(out.error(), ENOSPC);
    EXPECT_FALSE(out.commit(why));
    EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(OutputFileTest, SameOutputSeesThroughNamesAndLinks) {
    put(dir / "a", "x");
    fs::create_symlink("a", dir / "link");
    EXPECT_TRUE(sameOutput((dir / "a").string(), (dir / "link").string()));
    EXPECT_TRUE(sameOutput((dir / "a").string(), (dir / "." / "a").string()));
    EXPECT_TRUE(sameOutput((dir / "new").string(), (dir / "." / "new").string()))
        << "a name not made yet";
    EXPECT_TRUE(sameOutput("-", "-"));
    EXPECT_FALSE(sameOutput((dir / "a").string(), (dir / "b").string()));
    EXPECT_FALSE(sameOutput((dir / "a").string(), "-"));
}

TEST_F(OutputFileTest, ADirectoryIsReplacedWholeOrNotAtAll) {
    put(dir / "notes.txt", "mine");
    put(dir / "frame-000000.png", "older frame 0");
    put(dir / "frame-000007.png", "older frame 7");
    put(dir / "frame-7.png", "not of this naming");
    put(dir / MANIFEST_NAME, "frame-000000.png\nframe-000007.png\n");  // an older run's
    auto ours = [](std::string_view name) { return isNumberedName(name, "frame", "png"); };
    auto write = [&](DirectoryOutput& out, const std::string& name) {
        std::string why;
        ASSERT_TRUE(out.write(name, "new", 3, why)) << why;
    };
    std::size_t before = entries();

    // Failed or interrupted: nothing of the run is left, nothing that was there is changed.
    {
        DirectoryOutput failed;
        std::string why;
        ASSERT_TRUE(failed.open(dir.string(), why)) << why;
        write(failed, "frame-000000.png");
        write(failed, "frame-000002.png");
        EXPECT_EQ(read(dir / "frame-000000.png"), "older frame 0") << "untouched while open";
        failed.removeCreated();
    }
    EXPECT_EQ(read(dir / "frame-000000.png"), "older frame 0");
    EXPECT_FALSE(fs::exists(dir / "frame-000002.png"));
    EXPECT_EQ(entries(), before) << "a staging folder was left";

    // Dropped without a word (an exception, an early return): the same.
    {
        DirectoryOutput dropped;
        std::string why;
        ASSERT_TRUE(dropped.open(dir.string(), why)) << why;
        write(dropped, "frame-000003.png");
    }
    EXPECT_EQ(entries(), before);

    // Complete: exactly the new set of its own naming; other names stay.
    DirectoryOutput out;
    std::string why;
    ASSERT_TRUE(out.open(dir.string(), why, ours)) << why;
    write(out, "frame-000000.png");
    write(out, "frame-000001.png");
    ASSERT_TRUE(out.commit(ours, why)) << why;
    EXPECT_EQ(read(dir / MANIFEST_NAME), "frame-000000.png\nframe-000001.png\n");
    EXPECT_EQ(read(dir / "frame-000000.png"), "new");
    EXPECT_EQ(read(dir / "frame-000001.png"), "new");
    EXPECT_FALSE(fs::exists(dir / "frame-000007.png"));
    EXPECT_EQ(read(dir / "frame-7.png"), "not of this naming");
    EXPECT_EQ(read(dir / "notes.txt"), "mine");
    EXPECT_EQ(entries(), 5u);

    // A directory made by a run that did not complete goes too, once empty.
    {
        DirectoryOutput fresh;
        ASSERT_TRUE(fresh.open((dir / "made" / "deeper").string(), why)) << why;
        write(fresh, "frame-000000.png");
        fresh.removeCreated();
    }
    EXPECT_FALSE(fs::exists(dir / "made" / "deeper"));
}

TEST_F(OutputFileTest, ASecondRunIntoADirectoryBeingWrittenIsRefused) {
    DirectoryOutput first, second;
    std::string why;
    ASSERT_TRUE(first.open(dir.string(), why)) << why;
    EXPECT_FALSE(second.open(dir.string(), why));
    EXPECT_NE(why.find("is being written by another capture"), std::string::npos) << why;
    ASSERT_TRUE(first.commit([](std::string_view) { return false; }, why)) << why;
    DirectoryOutput third;
    EXPECT_TRUE(third.open(dir.string(), why)) << "the lock outlived the run: " << why;
}

TEST_F(OutputFileTest, InsideDirectorySeesThroughNamesAndLinks) {
    fs::create_directory(dir / "frames");
    fs::create_directory_symlink(dir / "frames", dir / "link");
    const std::string d = (dir / "frames").string();
    EXPECT_TRUE(insideDirectory(d + "/frame-000003.png", d));
    EXPECT_TRUE(insideDirectory(d + "/new/deeper.log", d));
    EXPECT_TRUE(insideDirectory((dir / "link" / "x.log").string(), d));
    EXPECT_TRUE(insideDirectory(d + "/x.log", (dir / "link").string() + "/"));
    EXPECT_FALSE(insideDirectory((dir / "frames.log").string(), d));
    EXPECT_FALSE(insideDirectory((dir / "x.log").string(), d));
    EXPECT_FALSE(insideDirectory(d, d)) << "the directory itself is another rule's";
}

}  // namespace

}  // namespace qf
