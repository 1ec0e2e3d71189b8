/*
 * Checks a USD text layer line by line against a fixed grammar and builds a tree of prims from it.
 * A state machine moves from the header to the parenthesised metadata block and then to the body.
 * In the body, each `def` line must be followed by a line holding only `{`, and each prim stays on
 * an open stack until its `}`. It is then copied into its parent's children or into the layer's
 * top-level prims. The first line that breaks the grammar stops the parse, returning the layer
 * built so far with `error` set.
 */
#include "usda_subset_check.h"

#include <regex>
#include <sstream>

namespace hv::testing {
namespace {

// Accepts integers, decimals with digits missing on either side of the point, and an exponent,
// e.g. "3", "-1.", ".5", "2e-3".
const std::string kNumber = R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)";
// A double-quoted string in which a backslash escapes the next character, so an escaped quote does
// not end it.
const std::string kString = R"("([^"\\]|\\.)*")";
// Holds one capture group for the namespace parts, which shifts every later group number in the
// patterns built from it.
const std::string kName = R"([A-Za-z_][A-Za-z0-9_]*(:[A-Za-z_][A-Za-z0-9_]*)*)";

// Tuple(3) matches "(1, 0.5, -2)" but not "(1, 2)": exactly `count` numbers, spaces allowed around
// commas and parentheses.
std::string Tuple(int count) {
    std::string pattern = R"(\(\s*)" + kNumber;
    for (int i = 1; i < count; ++i)
        pattern += R"(\s*,\s*)" + kNumber;
    return pattern + R"(\s*\))";
}

bool ValueSuits(const std::string& type, const std::string& value) {
    static const std::map<std::string, std::regex> patterns = {
        {"bool", std::regex("true|false")},
        {"int", std::regex(R"([-+]?\d+)")},
        {"float", std::regex(kNumber)},
        {"double", std::regex(kNumber)},
        {"color3f", std::regex(Tuple(3))},
        {"double3", std::regex(Tuple(3))},
        {"asset", std::regex(R"(@[^@]+@|@@@.+@@@)")},
        {"quatf", std::regex(Tuple(4))},
        {"token[]", std::regex(R"(\[\s*)" + kString + R"((\s*,\s*)" + kString + R"()*\s*\])")},
        {"token", std::regex(kString)},
        {"string", std::regex(kString)},
    };
    // An unlisted type is rejected, and so is "[]" for token[], since the list pattern needs at
    // least one string.
    const auto it = patterns.find(type);
    return it != patterns.end() && std::regex_match(value, it->second);
}

}  // namespace

UsdaLayer ParseUsdaSubset(const std::string& text) {
    UsdaLayer layer;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    const auto fail = [&](const std::string& what) {
        layer.error = "line " + std::to_string(number) + ": " + what + ": " + line;
        return layer;
    };
    // Group 1 is the name and group 3 the value text, which is stored with its quotes.
    const std::regex metadata("\\s*(" + kName + ")\\s*=\\s*(" + kString + "|" + kNumber + ")\\s*");
    // Group 3 is the quoted prim name; group 2 is the namespace part of the type name.
    const std::regex def("\\s*def\\s+(" + kName + ")\\s+\"(" + kName + ")\"\\s*");
    // Groups: 1 custom, 2 uniform, 3 the type with an optional [], 5 the name, 7 the value; the
    // lazy value keeps trailing spaces out.
    const std::regex attribute("\\s*(custom\\s+)?(uniform\\s+)?([a-z0-9]+(\\[\\])?)\\s+(" + kName +
                               ")\\s*=\\s*(.+?)\\s*");

    if (!std::getline(in, line) || line != "#usda 1.0")
        return fail("no \"#usda 1.0\" header");
    ++number;
    // PrimOpening lasts exactly one line, so a brace must sit on the line right after its def.
    enum class State { BeforeMetadata, Metadata, Body, PrimOpening } state = State::BeforeMetadata;
    std::vector<UsdaPrim> open;  // prims whose braces are open, innermost last
    UsdaPrim pending;
    while (std::getline(in, line)) {
        ++number;
        std::smatch match;
        const bool blank = line.find_first_not_of(" \t") == std::string::npos;
        switch (state) {
            case State::BeforeMetadata:
                if (blank)
                    continue;
                if (line != "(")
                    return fail("the layer metadata block does not open");
                state = State::Metadata;
                continue;
            case State::Metadata:
                if (line == ")") {
                    state = State::Body;
                } else if (std::regex_match(line, match, metadata)) {
                    layer.metadata[match[1]] = match[3];
                } else {
                    return fail("not a metadata line");
                }
                continue;
            case State::PrimOpening:
                // A blank line fails here too; the brace may be indented, but nothing may follow
                // it.
                if (line.find_first_not_of(" \t") == std::string::npos ||
                    line.substr(line.find_first_not_of(" \t")) != "{")
                    return fail("a prim's brace does not open");
                open.push_back(pending);
                state = State::Body;
                continue;
            case State::Body:
                break;
        }
        if (blank)
            continue;
        if (std::regex_match(line, match, def)) {
            pending = UsdaPrim{match[1], match[3], {}, {}};
            state = State::PrimOpening;
        } else if (line.find_first_not_of(" \t") != std::string::npos &&
                   line.substr(line.find_first_not_of(" \t")) == "}") {
            if (open.empty())
                return fail("a brace closes that never opened");
            // The prim is copied to its parent only once it closes, so everything added while it
            // was open goes with it.
            UsdaPrim done = open.back();
            open.pop_back();
            (open.empty() ? layer.prims : open.back().children).push_back(done);
        } else if (std::regex_match(line, match, attribute)) {
            if (open.empty())
                return fail("an attribute outside any prim");
            const std::string type = match[3];
            const std::string value = match[7];
            if (!ValueSuits(type, value))
                return fail("the value does not suit its type");
            // A repeated attribute name within one prim overwrites the earlier one.
            open.back().attributes[match[5]] =
                UsdaAttribute{type, value, match[1].matched, match[2].matched};
        } else {
            return fail("not part of the subset");
        }
    }
    // Ending right after a def line, or before the metadata block closes, leaves the state off
    // Body.
    if (state != State::Body)
        return fail("the text ends inside the metadata or a prim's head");
    if (!open.empty())
        return fail("the text ends inside a prim");
    return layer;
}

}  // namespace hv::testing
