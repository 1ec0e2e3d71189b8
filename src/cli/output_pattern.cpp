/*
 * Reads a file pattern one token at a time with NextToken, and each public function walks the
 * pattern from its start: PatternProblem stops at the first error, HasPlaceholder stops at the
 * first placeholder or error, and ExpandPattern joins text and placeholder values into a path.
 * Each token reports how many pattern characters it covers, and the loops advance by that count.
 * An error token covers none, so every loop leaves at the first error instead of advancing, which
 * would otherwise never end.
 */
#include "cli/output_pattern.h"

namespace hv::cli {
namespace fs = std::filesystem;

namespace {

enum class Placeholder { Name, Dir };

struct Token {
    enum class Kind { Text, Placeholder, Error } kind;
    std::string text;  ///< Text: the characters; Error: why
    Placeholder placeholder = Placeholder::Name;
    std::size_t length = 0;  ///< characters of the pattern the token takes
};

/// The token at `at`: plain characters up to the next brace, an escaped brace, a placeholder.
Token NextToken(std::string_view pattern, std::size_t at) {
    const char c = pattern[at];
    if (c != '{' && c != '}') {
        const std::size_t end = pattern.find_first_of("{}", at);
        const std::size_t length = (end == std::string_view::npos ? pattern.size() : end) - at;
        return {Token::Kind::Text, std::string(pattern.substr(at, length)), {}, length};
    }
    // A doubled brace is tested before the lone-'}' error, so "}}" becomes one literal '}'
    // covering two characters rather than an error.
    if (at + 1 < pattern.size() && pattern[at + 1] == c) {
        return {Token::Kind::Text, std::string(1, c), {}, 2};
    }
    if (c == '}') {
        return {Token::Kind::Error, "a '}' without its '{' (write }} for a brace in the name)"};
    }
    // The placeholder closes at the first '}' after the '{', so "{na{me}" is read as the word
    // "{na{me}" and reported as an unknown placeholder.
    const std::size_t close = pattern.find('}', at);
    if (close == std::string_view::npos) {
        return {Token::Kind::Error, "a '{' without its '}' (write {{ for a brace in the name)"};
    }
    // The word keeps both braces, so "{name}" has a length of 6 and the loop skips past the
    // closing brace.
    const std::string_view word = pattern.substr(at, close - at + 1);
    const std::size_t length = word.size();
    if (word == "{name}") {
        return {Token::Kind::Placeholder, {}, Placeholder::Name, length};
    }
    if (word == "{dir}") {
        return {Token::Kind::Placeholder, {}, Placeholder::Dir, length};
    }
    return {Token::Kind::Error,
            "unknown placeholder " + std::string(word) + " (known: {name} and {dir})"};
}

}  // namespace

std::string PatternProblem(std::string_view pattern) {
    for (std::size_t at = 0; at < pattern.size();) {
        const Token token = NextToken(pattern, at);
        if (token.kind == Token::Kind::Error) {
            return token.text;
        }
        at += token.length;
    }
    return {};
}

bool HasPlaceholder(std::string_view pattern) {
    for (std::size_t at = 0; at < pattern.size();) {
        const Token token = NextToken(pattern, at);
        if (token.kind == Token::Kind::Error) {
            return false;
        }
        if (token.kind == Token::Kind::Placeholder) {
            return true;
        }
        at += token.length;
    }
    return false;
}

// With "maps/sky.hdr", the pattern "{dir}/{name}.rig" gives "maps/sky.rig". With a bare "sky.hdr",
// {dir} becomes "." and the result is "./sky.rig".
fs::path ExpandPattern(std::string_view pattern, const fs::path& image) {
    std::string expanded;
    for (std::size_t at = 0; at < pattern.size();) {
        const Token token = NextToken(pattern, at);
        switch (token.kind) {
            case Token::Kind::Text:
                expanded += token.text;
                break;
            case Token::Kind::Placeholder:
                if (token.placeholder == Placeholder::Name) {
                    expanded += image.stem().string();
                } else {
                    expanded += image.has_parent_path() ? image.parent_path().string() : ".";
                }
                break;
            case Token::Kind::Error:
                // A faulty pattern is copied as it stands from the error onward, so everything
                // after the first bad brace lands in the name unexpanded.
                expanded += pattern.substr(at);
                return expanded;
        }
        at += token.length;
    }
    return expanded;
}

}  // namespace hv::cli
