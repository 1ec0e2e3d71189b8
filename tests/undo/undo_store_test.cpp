/*
 * Checks UndoStore on a real temporary folder: the exact bytes of level files, how level numbers
 * are chosen, undo and redo, removing later levels, leaving foreign files and symlink targets
 * alone, and how failures are reported. A ScriptedPrompter with no scripted answers stands in for
 * message boxes, so any question fails the test. The fixed clock and classic locale make header
 * lines predictable. The fixture plays the caller: it keeps the current level, saves each change
 * at the next one and adopts whatever number the store answers. Undo and redo load a neighbour
 * level only when its file exists.
 */
#include "core/undo/undo_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "base/rounding.h"
#include "sample_printer.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace hv {
namespace {
namespace fs = std::filesystem;
using hv::testing::ReadWholeFile;
using hv::testing::ScriptedPrompter;
using hv::testing::TempFolder;
using hv::testing::TestDataDir;
using hv::testing::WriteWholeFile;

/// 14 March 2024, 14:03:07: "14:03:07" and "03/14/24" in the classic locale.
std::tm FixedTime() {
    // tm_wday and tm_yday are filled to agree with the other fields, so a formatter that reads
    // them gets the same day.
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 14;
    time.tm_hour = 14;
    time.tm_min = 3;
    time.tm_sec = 7;
    time.tm_wday = 4;
    time.tm_yday = 73;
    return time;
}

// Whole-pixel positions, so this solution loads back unchanged.
Solution GridSolution() {
    return {{10, 10, true}, {30, 10, true}, {50, 10, true}};
}
// Fractional positions, three of them exact halves, exercise half-to-even rounding on the way
// back. The middle sample is locked.
Solution DispersedSolution() {
    return {{12.25, 9.5, true}, {30.5, 13.75, false}, {47.5, 8, true}};
}
// Applies the rounding a load is expected to perform, giving the solution a test should read back.
Solution Rounded(Solution solution) {
    for (Sample& sample : solution) {
        sample.x = RoundHalfEven(sample.x);
        sample.y = RoundHalfEven(sample.y);
    }
    return solution;
}

/// A store in a fresh folder, with the main window's part of the bargain: the current level and
/// the undo and redo commands.
class UndoStoreTest : public ::testing::Test {
  protected:
    void StartUp() {
        store.ClearUndoStore();
        current = 0;
        // The store may answer a different number than the one requested, so current takes the
        // answer.
        current = store.SaveUndoLevel({}, 0);
    }
    /// Records a change of the solution, as every command that changes it does.
    void Record(Solution changed) {
        solution = std::move(changed);
        // Asks for current + 1 but keeps the number the store answers. The two differ when the
        // request is not an acceptable level.
        current = store.SaveUndoLevel(solution, current + 1);
    }
    bool Undo() { return StepTo(current - 1); }
    bool Redo() { return StepTo(current + 1); }

    /// The names of the files in the store's folder, in name order.
    std::vector<std::string> FileNames() const {
        // directory_iterator gives no set order, so the names go through a set and can be compared
        // against sorted lists.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return {names.begin(), names.end()};
    }

    TempFolder temp;
    fs::path folder = temp / "SolutionUndo";
    ScriptedPrompter prompter;
    // The store gets its folder, the version text for the header, the prompter, a clock callback
    // and a locale. FixedTime and the classic locale make every header identical between runs.
    UndoStore store{folder, "2.1", prompter, FixedTime, std::locale::classic()};
    Solution solution;
    long current = 0;

  private:
    bool StepTo(long level) {
        // With no file, the step changes neither the solution nor current.
        if (!store.UndoLevelExists(level)) {
            return false;  // "No more undo levels available..." / "No more redo levels ..."
        }
        solution = store.LoadUndoLevel(level);
        current = level;
        return true;
    }
};

TEST_F(UndoStoreTest, FilesMatchTheLayoutByteForByte) {
    StartUp();
    EXPECT_EQ(current, 0);
    // Level 0 with no samples must match the shipped reference file byte for byte.
    EXPECT_EQ(ReadWholeFile(folder / "00000.2pm"),
              ReadWholeFile(TestDataDir() / "undo" / "level0_no_solution.2pm"));

    // Fractional, whole, negative and repeating values exercise decimal and flag writing against
    // the second reference file.
    Record({{123.5, 40, true}, {0.1, 299.75, false}, {600, 0, true}, {1.0 / 3.0, -2, true}});
    EXPECT_EQ(current, 1);
    EXPECT_EQ(ReadWholeFile(folder / "00001.2pm"),
              ReadWholeFile(TestDataDir() / "undo" / "level1_four_samples.2pm"));
    EXPECT_TRUE(store.LastSaveStatus().ok());
}

/// Writes its own texts for %X and %x, so the test sees the store use the locale it was given.
class MarkedTimePut : public std::time_put<char> {
  protected:
    // %X yields a time text ending in tm_hour, so the output proves this facet was used and shows
    // which tm it received. Every other format yields a fixed date text.
    iter_type do_put(iter_type out, std::ios_base&, char, const std::tm* time, char format,
                     char) const override {
        const std::string text = format == 'X' ? "2.03.07 PM@" + std::to_string(time->tm_hour)
                                               : std::string("14.3.2024");
        return std::copy(text.begin(), text.end(), out);
    }
};

TEST_F(UndoStoreTest, TimeAndDateFollowTheGivenLocale) {
    UndoStore localised(folder, "2.1", prompter, FixedTime,
                        std::locale(std::locale::classic(), new MarkedTimePut));
    localised.SaveUndoLevel({}, 0);
    const std::string text = ReadWholeFile(folder / "00000.2pm");
    // The header joins the time and date texts with three spaces, the same gap as "T   D" in the
    // level-file tests.
    EXPECT_NE(text.find("\r\nCreated on 2.03.07 PM@14   14.3.2024 by Halvane 2.1\r\n"),
              std::string::npos)
        << text;
}

TEST_F(UndoStoreTest, TheFirstChangeAfterStartUpReplacesLevelZero) {
    StartUp();
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"00000.2pm"}));
    // Saving level 1 after start-up leaves only 00001.2pm, so nothing older is left to undo to.
    Record(GridSolution());
    EXPECT_EQ(current, 1);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"00001.2pm"}));
    EXPECT_FALSE(Undo());  // the start-up state is gone
    EXPECT_EQ(solution, GridSolution());
    // A refused undo keeps both the solution and the current level.
    EXPECT_EQ(current, 1);
}

TEST_F(UndoStoreTest, UndoAndRedoStepThroughTheLevelsWithWholePixelPositions) {
    StartUp();
    Record(GridSolution());
    Record(DispersedSolution());
    EXPECT_EQ(current, 2);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(solution, GridSolution());
    EXPECT_EQ(current, 1);
    EXPECT_FALSE(Undo());

    ASSERT_TRUE(Redo());
    EXPECT_EQ(current, 2);
    // Besides the values checked below, 13.75 reads back as 14 and 47.5 as 48 (half to even).
    EXPECT_EQ(solution, Rounded(DispersedSolution()));
    EXPECT_EQ(solution[0].x, 12);  // 12.25
    EXPECT_EQ(solution[0].y, 10);  // 9.5 rounds to even
    EXPECT_EQ(solution[1].x, 30);  // 30.5 rounds to even
    EXPECT_FALSE(solution[1].unlocked);
    EXPECT_FALSE(Redo());
}

TEST_F(UndoStoreTest, ANewChangeAfterUndoDiscardsTheRedoBranch) {
    StartUp();
    Record(GridSolution());
    Record(DispersedSolution());
    Record({{1, 1, true}});
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(current, 1);

    const Solution changed{{5, 5, false}};
    // Recording at level 2 while level 3 exists replaces 2 and deletes 3, so redo finds nothing.
    Record(changed);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"00001.2pm", "00002.2pm"}));
    EXPECT_FALSE(Redo());
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(solution, changed);
}

TEST_F(UndoStoreTest, ALevelWithoutSamplesUndoesToNoSolution) {
    StartUp();
    Record(GridSolution());
    Record({});  // "Delete unlocked" removed every sample
    // An empty solution still writes a file, with a count line of 0, so undo can reach that level.
    EXPECT_NE(ReadWholeFile(folder / "00002.2pm").find("\r\n0 samples in solution...\r\n"),
              std::string::npos);
    Record(GridSolution());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(current, 2);
    EXPECT_TRUE(solution.empty());
}

TEST_F(UndoStoreTest, AMissingLevelReadsAsNoSolution) {
    StartUp();
    // Negative levels never exist, since they have no file name.
    EXPECT_FALSE(store.UndoLevelExists(5));
    EXPECT_FALSE(store.UndoLevelExists(-1));
    // Loading a missing level gives no samples, and reading it through ReadUndoLevel gives no
    // problem text.
    EXPECT_TRUE(store.LoadUndoLevel(5).empty());
    EXPECT_TRUE(store.ReadUndoLevel(5).problem.empty());
}

struct NumberingCase {
    int levelsPresent;  ///< levels 1 ... levelsPresent exist
    // requested is the level asked of SaveUndoLevel; used is the number it must answer.
    long requested;
    long used;
    std::vector<std::string> filesAfter;
};

class UndoNumberingTest : public UndoStoreTest,
                          public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(UndoNumberingTest, UsesTheRequestedLevelOrTheNextFreeOne) {
    const NumberingCase& c = GetParam();
    // Fills levels 1 to levelsPresent, then saves once more at the requested level.
    for (long level = 1; level <= c.levelsPresent; ++level) {
        ASSERT_EQ(store.SaveUndoLevel(GridSolution(), level), level);
    }
    EXPECT_EQ(store.SaveUndoLevel(DispersedSolution(), c.requested), c.used);
    EXPECT_EQ(FileNames(), c.filesAfter);
    EXPECT_EQ(store.LoadUndoLevel(c.used), Rounded(DispersedSolution()));
    // No numbering case may bring up a message box.
    EXPECT_TRUE(prompter.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoNumberingTest,
    ::testing::Values(NumberingCase{0, 0, 0, {"00000.2pm"}},  // start-up
                      NumberingCase{0, 1, 1, {"00001.2pm"}},
                      NumberingCase{3, 4, 4, {"00001.2pm", "00002.2pm", "00003.2pm", "00004.2pm"}},
                      NumberingCase{
                          2, 9, 3, {"00001.2pm", "00002.2pm", "00003.2pm"}},  // beyond: next free
                      NumberingCase{3, 2, 2, {"00001.2pm", "00002.2pm"}},     // redo branch goes
                      NumberingCase{3, 1, 1, {"00001.2pm"}},
                      NumberingCase{2, -1, 3, {"00001.2pm", "00002.2pm", "00003.2pm"}},
                      NumberingCase{2, -7, 3, {"00001.2pm", "00002.2pm", "00003.2pm"}}));

TEST_F(UndoStoreTest, RemoveUndoStatesReportsTheNewCurrentLevel) {
    // Levels 1 to 4 are on disk, with no start-up level 0.
    for (long level = 1; level <= 4; ++level) {
        store.SaveUndoLevel(GridSolution(), level);
    }
    EXPECT_EQ(store.RemoveUndoStates(5), std::nullopt);  // nothing counted 5 or more
    EXPECT_EQ(FileNames().size(), 4u);
    // Read-only files go as well.
    fs::permissions(folder / "00004.2pm", fs::perms::owner_read);
    // Removing from 3 deletes 3 and 4 and answers 2, the level now last. The read-only 00004.2pm
    // goes too, since deleting a file depends on the folder's rights.
    EXPECT_EQ(store.RemoveUndoStates(3), 2);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"00001.2pm", "00002.2pm"}));
    // Removing from 0 empties the store and answers -1.
    EXPECT_EQ(store.RemoveUndoStates(0), -1);
    EXPECT_TRUE(FileNames().empty());
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(UndoStoreTest, LevelsBeyondFiveDigitsKeepTheirOwnNamesAndNumberOrder) {
    store.ClearUndoStore();
    // In name order "100000.2pm" would come before "99999.2pm"; the count goes by number.
    WriteWholeFile(folder / "99999.2pm", FormatUndoLevel({{1, 1, true}}, 99999, "now", "2.1"));
    WriteWholeFile(folder / "100000.2pm", FormatUndoLevel({{2, 2, true}}, 100000, "now", "2.1"));
    // By name, 100000.2pm sorts before 99999.2pm, which is why the store must order levels by
    // number.
    ASSERT_EQ(FileNames(), (std::vector<std::string>{"100000.2pm", "99999.2pm"}));

    EXPECT_TRUE(store.UndoLevelExists(100000));
    EXPECT_EQ(store.LoadUndoLevel(100000), (Solution{{2, 2, true}}));
    EXPECT_EQ(store.RemoveUndoStates(2), 1);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"99999.2pm"}));
}

TEST_F(UndoStoreTest, OtherFilesNeitherCountNorGoNeitherWithLevelsNorWhenClearing) {
    StartUp();
    // These files must be left alone: an unrelated name, a temporary-looking name without a
    // process id, a non-canonical level name, and a level name inside a sub-folder.
    WriteWholeFile(folder / "notes.txt", "mine");
    WriteWholeFile(folder / ".00003.2pm.tmp123", "no process id: not known to be ours");
    WriteWholeFile(folder / "7.2pm", "not a level name");
    fs::create_directory(folder / "sub");
    WriteWholeFile(folder / "sub" / "00005.2pm", "inside a sub-folder");
    WriteWholeFile(temp / "outside.txt", "the user's");
    // A symlink with a level name that points outside the store's folder.
    fs::create_symlink(temp / "outside.txt", folder / "00009.2pm");

    Record(GridSolution());
    Record(DispersedSolution());
    EXPECT_EQ(current, 2);
    ASSERT_TRUE(Undo());
    Record(GridSolution());
    EXPECT_EQ(current, 2);
    // The level-named symlink is missing from this list while outside.txt keeps its content
    // (checked below), so the link itself is removed and its target untouched.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{".00003.2pm.tmp123", "00001.2pm", "00002.2pm",
                                                     "7.2pm", "notes.txt", "sub"}));

    // A second such link checks that ClearUndoStore treats links the same way.
    fs::create_symlink(temp / "outside.txt", folder / "00007.2pm");
    EXPECT_TRUE(store.ClearUndoStore());
    EXPECT_EQ(FileNames(),
              (std::vector<std::string>{".00003.2pm.tmp123", "7.2pm", "notes.txt", "sub"}));
    EXPECT_TRUE(fs::exists(folder / "sub" / "00005.2pm"));
    EXPECT_EQ(ReadWholeFile(temp / "outside.txt"), "the user's");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST(UndoStoreFolderTest, ASymlinkedOrForeignFolderIsReportedOnceAndNothingInItIsTouched) {
    // needsRoot marks a case only root can build. reason is a piece of text both the save status
    // and the message must contain.
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void(const fs::path& temp, const fs::path& decoy)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"symlink to the user's folder", false,
         [](const fs::path& temp, const fs::path& decoy) {
             fs::create_directory_symlink(decoy, temp / "SolutionUndo");
         },
         "is a symbolic link"},
        {"symlink to a missing folder", false,
         [](const fs::path& temp, const fs::path&) {
             // The link points at a folder that does not exist, and the store must not create that
             // folder through the link.
             fs::create_directory_symlink(temp / "nowhere", temp / "SolutionUndo");
         },
         "is a symbolic link"},
        {"folder of another user", true,
         [](const fs::path& temp, const fs::path&) {
             fs::create_directory(temp / "SolutionUndo");
             WriteWholeFile(temp / "SolutionUndo" / "00001.2pm", "someone else's");
             // Gives the folder and its file to another user id, so the store meets a folder it
             // does not own.
             ASSERT_EQ(::chown((temp / "SolutionUndo").c_str(), 65534, 65534), 0);
         },
         "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;  // only root can give a folder away
        }
        TempFolder temp;
        const fs::path decoy = temp / "decoy";
        fs::create_directory(decoy);
        for (const char* name : {"00000.2pm", "00001.2pm", "photo.jpg", "notes.txt"}) {
            WriteWholeFile(decoy / name, std::string("the user's ") + name);
        }
        c.make(temp.path(), decoy);
        // Collects the path and content of every regular file under temp, judged by symlink_status
        // so links are never read through. The recursive iterator does not follow directory links
        // by default, so decoy files appear once, under their real path. Sorting lets two
        // snapshots compare equal.
        const auto snapshot = [&] {
            std::vector<std::pair<std::string, std::string>> files;
            for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
                if (fs::is_regular_file(entry.symlink_status())) {
                    files.emplace_back(entry.path().string(), ReadWholeFile(entry.path()));
                }
            }
            std::sort(files.begin(), files.end());
            return files;
        };
        const auto before = snapshot();

        ScriptedPrompter prompter;
        UndoStore store{temp / "SolutionUndo", "2.1", prompter, FixedTime, std::locale::classic()};
        // ClearUndoStore answers true even here. Only the save status carries the failure.
        EXPECT_TRUE(store.ClearUndoStore());
        const long level = store.SaveUndoLevel({}, 0);
        EXPECT_FALSE(store.LastSaveStatus().ok());
        EXPECT_NE(store.LastSaveStatus().message().find(c.reason), std::string::npos);
        // Every further operation must leave the disk alone and must not raise another message
        // box.
        store.SaveUndoLevel(GridSolution(), level + 1);
        EXPECT_EQ(store.RemoveUndoStates(0), std::nullopt);
        EXPECT_FALSE(store.UndoLevelExists(1));
        EXPECT_TRUE(store.LoadUndoLevel(1).empty());
        EXPECT_TRUE(store.ClearUndoStore());

        EXPECT_EQ(snapshot(), before) << "nothing deleted, written or changed";
        EXPECT_FALSE(fs::exists(temp / "nowhere"));
        ASSERT_EQ(prompter.shown().size(), 1u) << "reported once";
        const auto& shown = prompter.shown()[0];
        EXPECT_EQ(shown.title, "Non-fatal error");
        // rfind with position 0 only matches at the start, so this checks the text begins with
        // that prefix.
        EXPECT_EQ(shown.text.rfind("Solution.ClearUndoStore() generated an error...", 0), 0u)
            << shown.text;
        EXPECT_NE(shown.text.find(c.reason), std::string::npos) << shown.text;
        EXPECT_NE(shown.text.find((temp / "SolutionUndo").string()), std::string::npos);
    }
}

TEST_F(UndoStoreTest, EveryOperationCreatesTheFolder) {
    // Even a query creates the missing folder.
    EXPECT_FALSE(store.UndoLevelExists(0));
    EXPECT_TRUE(fs::is_directory(folder));
    // After each removal, the next call must create the folder again.
    fs::remove(folder);
    EXPECT_TRUE(store.ClearUndoStore());
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove(folder);
    EXPECT_EQ(store.SaveUndoLevel(GridSolution(), 1), 1);
    EXPECT_TRUE(store.UndoLevelExists(1));
}

TEST_F(UndoStoreTest, AFolderThatCannotBeMadeIsReportedAndRecordingGoesOn) {
    // A regular file takes the folder's path, so the folder cannot be created.
    WriteWholeFile(folder, "a file where the folder belongs");
    // The save still answers the requested level, so the caller's numbering goes on.
    EXPECT_EQ(store.SaveUndoLevel(GridSolution(), 1), 1);
    ASSERT_EQ(prompter.shown().size(), 1u);
    const auto& shown = prompter.shown()[0];
    EXPECT_EQ(shown.title, "Non-fatal error");
    EXPECT_EQ(shown.icon, PromptIcon::Warning);
    // The message opens with the failing operation, followed by bracketed Number, Source and
    // DScrpt fields on CR LF lines.
    EXPECT_EQ(shown.text.rfind("Solution.RemoveUndoStates() generated an error...\r\nNumber [", 0),
              0u)
        << shown.text;
    EXPECT_NE(shown.text.find("]\r\nSource [HV2]\r\nDScrpt ["), std::string::npos);
    // The write fails as well; that is the store's answer, not a second message box.
    EXPECT_FALSE(store.LastSaveStatus().ok());
    // The file standing in the folder's place is left as it was.
    EXPECT_EQ(ReadWholeFile(folder), "a file where the folder belongs");
    EXPECT_FALSE(store.UndoLevelExists(1));
    EXPECT_TRUE(store.LoadUndoLevel(1).empty());
}

TEST_F(UndoStoreTest, ALevelThatCannotBeDeletedIsReported) {
    StartUp();
    Record(GridSolution());
    Record(DispersedSolution());
    // Write rights are taken from the folder so deletions in it fail.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Some rights, such as root's, ignore folder permissions. If a file can still be created
        // here, no deletion can fail, so the test is skipped.
        std::ofstream probe(folder / "probe");
        if (probe) {
            fs::permissions(folder, fs::perms::owner_all);
            GTEST_SKIP() << "running with rights that ignore folder permissions";
        }
    }
    // Removing from 2 fails on 00002.2pm and answers nullopt, with one message naming that file.
    EXPECT_EQ(store.RemoveUndoStates(2), std::nullopt);
    // Rights are restored before the ASSERT, which may return early, and before cleanup, because
    // TempFolder's destructor adds rights only to its own top folder.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_NE(prompter.shown()[0].text.find("00002.2pm"), std::string::npos);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"00001.2pm", "00002.2pm"}));
}

TEST_F(UndoStoreTest, AFailedWriteIsReportedAndLeavesNoTemporaryFile) {
    StartUp();
    Record(GridSolution());
    // A folder where level 2 belongs makes the final rename fail.
    fs::create_directories(folder / "00002.2pm" / "inside");
    // The level number is still answered, while LastSaveStatus holds the failure and names the
    // file.
    EXPECT_EQ(store.SaveUndoLevel(DispersedSolution(), 2), 2);
    EXPECT_FALSE(store.LastSaveStatus().ok());
    EXPECT_NE(store.LastSaveStatus().message().find("00002.2pm"), std::string::npos);
    // Only the two expected names remain, so the failed write left no temporary file.
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"00001.2pm", "00002.2pm"}));
    EXPECT_EQ(store.LoadUndoLevel(1), GridSolution());
    // A later successful save resets the status to ok.
    store.SaveUndoLevel(GridSolution(), 1);
    EXPECT_TRUE(store.LastSaveStatus().ok());
}

TEST_F(UndoStoreTest, DamagedLevelFilesAreReadSafely) {
    StartUp();
    const std::string header =
        "Selection modification undo-data for level: 1\r\nCreated\r\n3 samples in solution..."
        "\r\n\r\n";
    // Each case writes level 0 directly and reads it through the store, which adds the file path
    // to any problem. The binary case is 11 bytes: the seven of "1|2|1\r\n", a NUL, two more bytes
    // and the literal's own terminating NUL. It yields no samples, even though a good line comes
    // first. The too-large case is the header plus kMaxUndoLevelFileBytes bytes, so it exceeds
    // that limit.
    const struct {
        const char* what;
        std::string content;
        Solution solution;
        const char* problem;  ///< a piece of the expected problem text
    } cases[] = {
        {"cut short", header + "1|2|1\r\n3|4|1", {{1, 2, true}, {3, 4, true}}, "ends without"},
        {"LF only", header + "1|2|1\n5|6|0\nend of undo-data\n", {{1, 2, true}, {5, 6, false}}, ""},
        {"binary", header + std::string("1|2|1\r\n\0\x01\x02", 11), {}, "not a text file"},
        {"too large", header + std::string(kMaxUndoLevelFileBytes, '7'), {}, "too large"},
        {"empty", "", {}, "ends before its sample lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWholeFile(folder / "00000.2pm", c.content);
        const UndoLevelContent content = store.ReadUndoLevel(0);
        EXPECT_EQ(content.solution, c.solution);
        // An empty expected piece means the read must report no problem at all.
        if (*c.problem == '\0') {
            EXPECT_EQ(content.problem, "");
        } else {
            EXPECT_NE(content.problem.find(c.problem), std::string::npos) << content.problem;
            // Any reported problem must name the file's full path.
            EXPECT_NE(content.problem.find((folder / "00000.2pm").string()), std::string::npos)
                << content.problem;
        }
    }
}

}  // namespace
}  // namespace hv
