/*
 * Reads the soak's command line into SoakOptions, lists the command families --avoid may leave
 * out, and derives each step's generator seed. ParseOptions walks the arguments once, and each
 * option that takes a value consumes the next argument. Any error returns nullopt with a message,
 * and --help leaves by the same path carrying the usage text. Steps expands the options into the
 * list the runner follows. StepSeed gives each step a seed from (seed, step) alone, so a step's
 * command does not depend on the steps before it.
 */
#include "soak_options.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace hv::soak {
namespace {

// The defaults written here (seed 14, 300 steps, 150 trials, 600 seconds) are those of
// SoakOptions' initialisers; a change to one needs the same change to the other.
constexpr const char* kUsage =
    "hv_window_soak: random commands on the main window, with the invariants checked after "
    "each.\n"
    "  --seed S            seed of the run (default 14)\n"
    "  --steps N           run steps 1 ... N (default 300)\n"
    "  --from A            start at step A instead of 1 (with a fresh window)\n"
    "  --only A,B,...      run exactly these steps, in order\n"
    "  --keep-going        after a failure start again from a fresh window and go on\n"
    "  --minimize          after a failure, find a short list of steps that still fails\n"
    "  --minimize-trials T at most T trial runs while minimising (default 150)\n"
    "  --verbose           print every command\n"
    "  --avoid F,G,...     leave out command families with known faults (--avoid list)\n"
    "  --step-timeout S    report a step running longer than S seconds as a hang (600)\n"
    "  --keep-folder       keep the soak's folder\n"
    "  --radiance          also draw the radiance road's Solution items (samplers, Relax\n"
    "                      lights, Fit light energies)\n";

// The whole text must be the number: "12x" fails because `rest` stops short of `end`, and "", "
// 12" or "+12" fail in from_chars itself. "-3" does parse into a signed type, so the callers
// reject negatives themselves.
template <typename Number>
bool ReadNumber(const char* text, Number& value) {
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, value);
    return error == std::errc() && rest == end;
}

// Empty pieces are dropped: "1,,2," gives {"1", "2"}, and "" gives nothing.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace

std::vector<long> SoakOptions::Steps() const {
    // --only wins over first ... last. When first > last (say --from 5 --steps 3), the list comes
    // back empty.
    if (!only.empty()) {
        return only;
    }
    std::vector<long> steps;
    for (long step = first; step <= last; ++step) {
        steps.push_back(step);
    }
    return steps;
}

const std::vector<AvoidableFamily>& AvoidableFamilies() {
    // Built once on the first call. These names are exactly what --avoid accepts, and their
    // reasons are printed for an unknown name.
    static const std::vector<AvoidableFamily> families{
        {"dome-undo",
         "image undo and redo after a dome switch in the same session (the restored image "
         "keeps its old height)"},
        {"quit-held", "Quit while a Solution simulation button is held"},
        {"release-on-dialog", "releasing a held Solution button over a dialog"},
        {"hidden-edits",
         "solution changes while the samples are hidden (the menu's count went stale)"},
    };
    return families;
}

std::optional<SoakOptions> ParseOptions(int argc, char** argv, std::string& error,
                                        bool& helpAsked) {
    SoakOptions options;
    helpAsked = false;
    // Tells an explicit --from 0, which is an error, apart from the default of 1.
    bool fromGiven = false;
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        // Moves `index` past the consumed argument. When the option is the last one, it returns
        // nullptr and leaves `index` as it is.
        const auto value = [&]() -> const char* {
            return index + 1 < argc ? argv[++index] : nullptr;
        };
        // --help returns at once, so options after it are never read. Errors in options before it
        // are still reported first.
        if (option == "--help" || option == "-h") {
            helpAsked = true;
            error = kUsage;
            return std::nullopt;
        }
        if (option == "--keep-going") {
            options.keepGoing = true;
        } else if (option == "--minimize") {
            options.minimize = true;
        } else if (option == "--verbose") {
            options.verbose = true;
        } else if (option == "--keep-folder") {
            options.keepFolder = true;
        } else if (option == "--radiance") {
            options.radiance = true;
        } else if (option == "--seed" || option == "--steps" || option == "--from" ||
                   option == "--step-timeout" || option == "--minimize-trials") {
            const char* text = value();
            long number = 0;
            if (text == nullptr || !ReadNumber(text, number) || number < 0) {
                error = option + " needs a whole number that is not negative\n";
                return std::nullopt;
            }
            if (option == "--seed") {
                // The seed keeps the low 32 bits of the number: 4294967310 becomes 14.
                options.seed = std::uint32_t(number);
            } else if (option == "--steps") {
                options.last = number;
            } else if (option == "--from") {
                options.first = number;
                fromGiven = true;
            } else if (option == "--step-timeout") {
                options.stepTimeoutSeconds = int(number);
            } else {
                options.minimizeTrials = int(number);
            }
        } else if (option == "--only") {
            const char* text = value();
            // A missing value counts as an empty list, which then fails the at-least-one check. A
            // repeated --only appends to the steps already given.
            for (const std::string& part : SplitCommas(text ? text : "")) {
                long step = 0;
                if (!ReadNumber(part.c_str(), step) || step < 1) {
                    error = "--only needs step numbers (1, 2, ...) separated by commas\n";
                    return std::nullopt;
                }
                options.only.push_back(step);
            }
            if (options.only.empty()) {
                error = "--only needs at least one step number\n";
                return std::nullopt;
            }
        } else if (option == "--avoid") {
            const char* text = value();
            // A missing or empty value adds nothing and is no error. The first unknown name stops
            // parsing and lists every family.
            for (const std::string& name : SplitCommas(text ? text : "")) {
                bool known = false;
                for (const AvoidableFamily& family : AvoidableFamilies()) {
                    known = known || name == family.name;
                }
                if (!known) {
                    error = "--avoid: no command family \"" + name + "\"; there are:\n";
                    for (const AvoidableFamily& family : AvoidableFamilies()) {
                        error += std::string("  ") + family.name + ": " + family.reason + "\n";
                    }
                    return std::nullopt;
                }
                options.avoid.insert(name);
            }
        } else {
            error = "unknown option " + option + "\n" + kUsage;
            return std::nullopt;
        }
    }
    // Only an explicit --from can set `first`, so this is where a 0 given on the command line is
    // turned away.
    if (fromGiven && options.first < 1) {
        error = "--from needs a step number from 1 on\n";
        return std::nullopt;
    }
    if (options.first < 1) {
        options.first = 1;
    }
    return options;
}

std::uint32_t StepSeed(std::uint32_t seed, long step) {
    // splitmix64 of the pair: neighbouring steps and seeds get unrelated generators.
    std::uint64_t z = (std::uint64_t(seed) << 32) ^ std::uint64_t(step) ^ 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Folds the upper half into the lower before truncating, so both the seed and the step shape
    // the 32-bit result.
    return std::uint32_t(z ^ (z >> 32));
}

}  // namespace hv::soak
