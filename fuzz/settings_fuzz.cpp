// libFuzzer target for the settings reader: LoadSettings must survive any settings file without
// a crash, a sanitizer report, a hang or a large allocation, whatever the user answers to the
// version question. Whatever it read must then write out and read back to the very same file
// text (a second round changes nothing), so a value can never drift from run to run.
// Seeds: fuzz/seeds/settings. How to build and run: fuzz/README.md.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/prompter.h"
#include "fuzz_input_file.h"
#include "settings/app_settings.h"
#include "settings/settings_file.h"

namespace {

// Answers every question with `answer`; no dialog is ever opened.
class ScriptedPrompter : public hv::Prompter {
  public:
    explicit ScriptedPrompter(hv::PromptAnswer answer) : answer_(answer) {}
    hv::PromptAnswer Ask(const std::string&, const std::string&, hv::PromptButtons buttons,
                         hv::PromptIcon) override {
        return buttons == hv::PromptButtons::Ok ? hv::PromptAnswer::Ok : answer_;
    }
    std::optional<std::filesystem::path> ChooseFileToOpen(const hv::FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> ChooseFileToSave(const hv::FileDialogRequest&) override {
        return std::nullopt;
    }

  private:
    hv::PromptAnswer answer_;
};

std::string TextOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saves `settings` to `path` and returns the file's text.
std::string Saved(const hv::AppSettings& settings, const std::filesystem::path& path) {
    if (!hv::SaveSettings(settings, path, '.').ok()) {
        std::abort();
    }
    return TextOf(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = hv::fuzz::WriteInput(data, size, "HV_Settings.2pm");
    const auto program = path.parent_path();
    // The last byte picks the answer to the version question, so both roads are taken.
    const hv::PromptAnswer answer =
        size > 0 && data[size - 1] % 2 == 1 ? hv::PromptAnswer::No : hv::PromptAnswer::Yes;
    ScriptedPrompter prompter(answer);
    hv::AppSettings settings;
    hv::SetProgramInfo(settings, program);
    (void)hv::LoadSettings(settings, path, prompter, '.');
    hv::SetProgramInfo(settings, program);

    const auto again = program / "again.2pm";
    const std::string first = Saved(settings, again);
    ScriptedPrompter yes(hv::PromptAnswer::Yes);
    hv::AppSettings reread;
    hv::SetProgramInfo(reread, program);
    if (!hv::LoadSettings(reread, again, yes, '.')) {
        std::abort();  // the program's own file is refused
    }
    hv::SetProgramInfo(reread, program);
    if (Saved(reread, again) != first) {
        std::abort();  // a value changed on the way through the file
    }
    return 0;
}
