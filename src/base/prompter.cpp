/*
 * Formats a survived failure as four lines separated by CR LF and shows it through the prompter as
 * an OK-only warning box.
 */
#include "base/prompter.h"

namespace hv {

void ReportNonFatalError(Prompter& prompter, const std::string& procedure, long number,
                         const std::string& source, const std::string& description) {
    const std::string text = procedure + "() generated an error...\r\nNumber [" +
                             std::to_string(number) + "]\r\nSource [" + source +
                             "]\r\nDScrpt [" + description + "]";
    prompter.Tell(text, "Non-fatal error", PromptIcon::Warning);
}

}  // namespace hv
