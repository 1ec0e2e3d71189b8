/*
 * Checks the title, icon and text of a non-fatal error report by reading the single box the
 * ScriptedPrompter recorded.
 */
#include "base/prompter.h"

#include <gtest/gtest.h>

#include "scripted_prompter.h"

namespace hv {
namespace {

TEST(NonFatalErrorTest, ReportsProcedureNumberSourceAndDescriptionAsAWarning) {
    testing::ScriptedPrompter prompter;
    ReportNonFatalError(prompter, "Solution.RemoveUndoStates", 70, "Halvane", "Permission denied");
    ASSERT_EQ(prompter.shown().size(), 1u);
    const auto& box = prompter.shown()[0];
    EXPECT_EQ(box.title, "Non-fatal error");
    EXPECT_EQ(box.icon, PromptIcon::Warning);
    // The lines are joined with \r\n; QtPrompter::Ask turns each of these into a plain \n before
    // showing the box.
    EXPECT_EQ(box.text,
              "Solution.RemoveUndoStates() generated an error...\r\nNumber [70]\r\n"
              "Source [Halvane]\r\nDScrpt [Permission denied]");
}

}  // namespace
}  // namespace hv
