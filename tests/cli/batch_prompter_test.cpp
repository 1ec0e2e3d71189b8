/*
 * Checks how BatchPrompter answers message boxes during a batch run. Ask matches a box on its
 * title and buttons, returns a fixed answer, and may file the box as an error or as a note; the
 * parameterised table holds those pairs. Tell records a box that only carries a message.
 * TakeErrors hands the collected errors back and empties the list. File open and save dialogs get
 * no file and count as errors.
 */
#include "cli/batch_prompter.h"

#include <gtest/gtest.h>

namespace hv::cli {
namespace {

// One row of the answer table: the title and buttons passed to Ask, the answer Ask must return,
// and whether the box must add exactly one error or exactly one note. When both flags are false,
// the box leaves no record.
struct Box {
    std::string title;
    PromptButtons buttons;
    PromptAnswer answer;
    bool isError;
    bool isNote;
};

class BatchPrompterTest : public ::testing::TestWithParam<Box> {};

// The message body is the same in every case, and the icon is always Question, so only the title
// and buttons decide the answer. The size checks expect exactly one record or none in each list.
TEST_P(BatchPrompterTest, AnswersEachBoxAsDefined) {
    const Box& c = GetParam();
    BatchPrompter prompter;
    EXPECT_EQ(prompter.Ask("first line\r\nsecond line", c.title, c.buttons, PromptIcon::Question),
              c.answer);
    EXPECT_EQ(prompter.Errors().size(), c.isError ? 1u : 0u);
    EXPECT_EQ(prompter.Notes().size(), c.isNote ? 1u : 0u);
}

// The last two rows show that the buttons count as well as the title. "Overwrite image?" offered
// with only Ok falls through to the rule for unexpected boxes and is filed as an error. "Careful
// now..." offered with YesNoCancel still gets Yes and leaves no record.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BatchPrompterTest,
    ::testing::Values(
        // --solution is read without painting its colours
        Box{"Overwrite image?", PromptButtons::YesNoCancel, PromptAnswer::No, false, false},
        // -o replaces the file
        Box{"Careful now...", PromptButtons::YesNo, PromptAnswer::Yes, false, false},
        // a settings file of another version is read, never reset
        Box{"Possible version incompatibility", PromptButtons::YesNo, PromptAnswer::Yes, false,
            true},
        Box{"Sorry...", PromptButtons::Ok, PromptAnswer::Ok, false, true},
        // warnings and reports are errors
        Box{"Error in settings", PromptButtons::Ok, PromptAnswer::Ok, true, false},
        Box{"Non-fatal error", PromptButtons::Ok, PromptAnswer::Ok, true, false},
        // unexpected questions get the answer that changes least, and are errors
        Box{"Warning", PromptButtons::YesNo, PromptAnswer::No, true, false},
        Box{"Something new", PromptButtons::YesNoCancel, PromptAnswer::Cancel, true, false},
        // a known title with other buttons than expected is not the expected box
        Box{"Overwrite image?", PromptButtons::Ok, PromptAnswer::Ok, true, false},
        Box{"Careful now...", PromptButtons::YesNoCancel, PromptAnswer::Yes, false, false}));

// Tell joins the CRLF-split message into one line with a single space and puts the title and ": "
// in front of it. TakeErrors returns that list and leaves Errors() empty afterwards.
TEST(BatchPrompter, ErrorsAreOneLineWithTheirTitle) {
    BatchPrompter prompter;
    prompter.Tell("No *.5am file could be retrieved\r\nfrom the specified location...",
                  "Error in FileSystemObject", PromptIcon::None);
    const std::vector<std::string> errors = prompter.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Error in FileSystemObject: No *.5am file could be retrieved from the specified "
              "location...");
    EXPECT_TRUE(prompter.Errors().empty());
}

// A note leaves out the title but joins lines the same way. The blank line between the two
// sentences (\r\n\r\n) becomes one space, not two.
TEST(BatchPrompter, TheExportApologyIsNotedInItsOwnWords) {
    BatchPrompter prompter;
    prompter.Tell(
        "No valid format could be extracted\r\nfrom the dialogbox...\r\n\r\nThe image has been "
        "saved as a bitmap.",
        "Sorry...", PromptIcon::None);
    ASSERT_EQ(prompter.Notes().size(), 1u);
    EXPECT_EQ(prompter.Notes()[0],
              "No valid format could be extracted from the dialogbox... The image has been saved "
              "as a bitmap.");
}

// Each dialog returns a false value and adds one error, so the two calls leave two errors.
TEST(BatchPrompter, FileDialogsCannotBeAnswered) {
    BatchPrompter prompter;
    EXPECT_FALSE(prompter.ChooseFileToOpen({"Open new environmental image", "", "", {}}));
    EXPECT_FALSE(prompter.ChooseFileToSave({"Save *.5am lighting data...", "", "", {}}));
    EXPECT_EQ(prompter.Errors().size(), 2u);
}

}  // namespace
}  // namespace hv::cli
