/*
 * Turns a finished run's BatchReport into printed text lines and a JSON summary. SummaryJson
 * builds an ordered object, so the keys keep the order they are written in. FormatJson lays that
 * object out through AppendJson, which recurses into objects and arrays itself and lets the
 * library dump only the scalars, with invalid UTF-8 replaced. JsonString is a separate
 * hand-written encoder that checks UTF-8 with Utf8Length and escapes the remaining bytes one at a
 * time.
 */
#include "cli/batch_report.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "cli/radiance_steps.h"
#include "settings/settings_file.h"

namespace hv::cli {
namespace {

// Count 1 gives "1 sample", while 0 or 2 give "0 samples" and "2 samples".
std::string Samples(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

// An empty list gives [], never null.
nlohmann::ordered_json RigsJson(const std::vector<std::filesystem::path>& rigs) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::filesystem::path& rig : rigs) {
        list.push_back(rig.string());
    }
    return list;
}

/// `value` on one line, with a space after every ':' and ',' so that it reads like the rest of
/// the report; the scalars as nlohmann writes them. Bytes of a text that are not UTF-8 become
/// U+FFFD, so the line stays valid JSON whatever a file name holds.
void AppendJson(const nlohmann::ordered_json& value, std::string& text) {
    // Objects and arrays are walked here rather than dumped whole, because a compact dump writes
    // no space after ':' or ','.
    if (value.is_object()) {
        text += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            text += first ? "" : ", ";
            first = false;
            // The key is wrapped as a JSON string, so it gets the same quoting and invalid-byte
            // replacement as string values.
            AppendJson(nlohmann::ordered_json(key), text);
            text += ": ";
            AppendJson(member, text);
        }
        text += '}';
    } else if (value.is_array()) {
        text += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            text += i == 0 ? "" : ", ";
            AppendJson(value[i], text);
        }
        text += ']';
    } else {
        // Indent -1 gives compact output, and the replace handler writes U+FFFD for invalid UTF-8
        // instead of throwing as the library's default handler would.
        text += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
}

/// The length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 are refused as leads because they could only encode values below 0x80. Leads
    // above 0xF4 would exceed U+10FFFF.
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this check also keeps the
    // continuation reads below in bounds.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits. For E2 82 AC: 0x2, then (0x2<<6)|0x02 = 0x82, then
        // (0x82<<6)|0x2C = 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not valid UTF-8.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

}  // namespace

std::string ImageLine(const BatchReport& report) {
    return "Image: " + report.image.string() + ", fitted to " + std::to_string(report.width) +
           " x " + std::to_string(report.height) +
           (report.fullDome ? " (full dome)" : " (half dome)");
}

std::string SeedLine(const BatchReport& report) {
    return "Seed: " + std::to_string(report.seed) +
           (report.seedFromClock ? " (from the clock)" : "");
}

std::string SolutionLine(const BatchReport& report) {
    // An unset solutionFile leaves the path empty rather than failing.
    return "Solution: " + (report.solutionFile ? report.solutionFile->string() : std::string()) +
           ", " + Samples(report.importedSamples);
}

std::string StepLine(std::size_t number, const StepReport& step) {
    std::string line = "Step " + std::to_string(number) + " " + step.step + ": " +
                       step.outcome.status + " (" + Samples(step.samples) + ")";
    if (!step.outcome.notice.empty()) {
        line += " - " + step.outcome.notice;
    }
    // " [failed]" comes after any notice.
    if (!step.outcome.ok) {
        line += " [failed]";
    }
    return line;
}

std::string OutputLine(const BatchReport& report) {
    return "Output: " + (report.output ? report.output->string() : std::string()) + ", " +
           Samples(report.samples);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

nlohmann::ordered_json SummaryJson(const BatchReport& report) {
    using Json = nlohmann::ordered_json;
    // Absent paths and empty texts become null, not an empty string.
    const auto path = [](const std::optional<std::filesystem::path>& file) {
        return file ? Json(file->string()) : Json(nullptr);
    };
    const auto text = [](const std::string& value) {
        return value.empty() ? Json(nullptr) : Json(value);
    };
    Json steps = Json::array();
    for (const StepReport& step : report.steps) {
        steps.push_back({{"step", step.step},
                         {"value", text(step.value)},
                         {"ok", step.outcome.ok},
                         {"status", step.outcome.status},
                         {"notice", text(step.outcome.notice)},
                         {"samples", step.samples}});
    }
    // Stays null unless a solution file was read.
    Json solution = nullptr;
    if (report.solutionFile) {
        solution = {{"path", report.solutionFile->string()}, {"samples", report.importedSamples}};
    }
    return {
        {"program", "hv2-batch"},
        {"version", kProgramVersion},
        {"ok", report.exitCode == kExitSuccess},
        {"exitCode", report.exitCode},
        {"error", text(report.error)},
        {"image",
         {{"path", report.image.string()}, {"width", report.width}, {"height", report.height}}},
        {"dome", report.fullDome ? "full" : "half"},
        {"seed", report.seed},
        {"seedFromClock", report.seedFromClock},
        {"solution", solution},
        {"steps", steps},
        {"samples", report.samples},
        {"output", path(report.output)},
        {"exportedImage", path(report.exportedImage)},
        {"settingsWritten", path(report.settingsWritten)},
        {"meter", report.meter ? MeterJson(*report.meter) : Json(nullptr)},
        {"residual", path(report.residual)},
        {"rigs", RigsJson(report.rigs)},
        {"preview", path(report.preview)},
        {"notes", report.notes},
    };
}

std::string FormatJson(const BatchReport& report) {
    std::string text;
    // A trailing line break follows, so the summary ends as one complete line.
    AppendJson(SummaryJson(report), text);
    return text + "\n";
}

}  // namespace hv::cli
