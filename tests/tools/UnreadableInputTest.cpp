// Every file the tavui program reads, given a named pipe, a device, a directory or an oversized file:
// each command refuses it at once, says which file and why, prints nothing on standard output and fails.
#include "harness/TempDir.h"
#include "tests/fixtures/UnreadableFiles.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kDocument[] = R"(<Document><DEVICE id="P"><A type="long">1</A></DEVICE></Document>)";

TEST(UnreadableInput, EveryCommandRefusesWhatIsNoFileToRead) {
    harness::TempDir dir;
    unreadable::HangGuard guard;
    const std::string document = dir.write("ui.xml", kDocument);
    // Above every reader's limit: the repository's 64 MiB is the largest.
    for (const unreadable::Case& c : unreadable::cases(dir, uint64_t(64) << 20)) {
        const std::string reason = c.what == std::string("oversized") ? "larger than" : "not a regular file";
        const std::string manifestNamingIt =
            dir.write("m.json", R"({"languages": {"0": {"blobs": {"B": {"first": 1, "second": 2, "file": ")" +
                                    c.path + R"("}}}}})");
        const std::string bitmapManifest =
            dir.write("b.json", R"({"languages": {"0": {"bitmaps": {"B": ")" + c.path + R"("}}}})");
        const std::pair<std::string, std::vector<std::string>> runs[] = {
            {"rsrc", {"dump", c.path}},
            {"rsrc", {"dump", c.path, "--json"}},
            {"rsrc", {"get", c.path, "--lang", "1033", "!Title"}},
            {"rsrc", {"pack", c.path, "-o", dir.file("out.rsrc")}},
            {"rsrc", {"pack", manifestNamingIt, "-o", dir.file("out.rsrc")}},
            {"rsrc", {"pack", bitmapManifest, "-o", dir.file("out.rsrc")}},
            {"outline", {c.path}},
            {"features", {c.path, "--device", "P"}},
            {"features", {document, "--device", "P", "--settings", c.path}},
        };
        for (const auto& [command, args] : runs) {
            SCOPED_TRACE(std::string(c.what) + ": " + command + " " + args[0]);
            toolrun::Outcome o = toolrun::tavui(dir, command, args);
            EXPECT_EQ(o.status, 1) << o.err;
            EXPECT_NE(o.err.find(c.path + ": "), std::string::npos) << o.err;
            EXPECT_NE(o.err.find(reason), std::string::npos) << o.err;
            EXPECT_EQ(o.out, "");
        }
    }
}

// A chain may name a repository that is not there, so a missing file stays a warning; one that is there
// but cannot be a repository is an error.
TEST(UnreadableInput, RsrcGetWarnsOfAMissingRepositoryOnly) {
    harness::TempDir dir;
    toolrun::Outcome missing = toolrun::tavui(dir, "rsrc", {"get", dir.file("none.rsrc"), "--lang", "1033", "!T"});
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(missing.out, "!T\n");
    EXPECT_NE(missing.err.find("No such file or directory; no language has any string"), std::string::npos)
        << missing.err;

    toolrun::Outcome directory = toolrun::tavui(dir, "rsrc", {"get", dir.path(), "--lang", "1033", "!T"});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(directory.err, "tavui rsrc: Repository not good: " + dir.path() + ": not a regular file (a directory)\n");
    EXPECT_EQ(directory.out, "");
}

} // namespace
