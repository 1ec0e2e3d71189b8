#include "cli/batch_report.h"

#include <cstdint>
#include <cstdio>

#include "cli/radiance_steps.h"
#include "settings/settings_file.h"

namespace hv::cli {
namespace {

std::string Samples(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " sample" : " samples");
}

std::string JsonPath(const std::optional<std::filesystem::path>& path) {
    return path ? JsonString(path->string()) : "null";
}

std::string JsonText(const std::string& text) {
    return text.empty() ? "null" : JsonString(text);
}

/// The length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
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
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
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
    return "Solution: " + (report.solutionFile ? report.solutionFile->string() : std::string()) +
           ", " + Samples(report.importedSamples);
}

std::string StepLine(std::size_t number, const StepReport& step) {
    std::string line = "Step " + std::to_string(number) + " " + step.step + ": " +
                       step.outcome.status + " (" + Samples(step.samples) + ")";
    if (!step.outcome.notice.empty()) {
        line += " - " + step.outcome.notice;
    }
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

std::string FormatJson(const BatchReport& report) {
    std::string json = "{\n";
    json += "  \"program\": \"hv2-batch\",\n";
    json += "  \"version\": " + JsonString(kProgramVersion) + ",\n";
    json += "  \"ok\": " + std::string(report.exitCode == kExitSuccess ? "true" : "false") + ",\n";
    json += "  \"exitCode\": " + std::to_string(report.exitCode) + ",\n";
    json += "  \"error\": " + JsonText(report.error) + ",\n";
    json += "  \"image\": {\"path\": " + JsonString(report.image.string()) +
            ", \"width\": " + std::to_string(report.width) +
            ", \"height\": " + std::to_string(report.height) + "},\n";
    json += "  \"dome\": " + std::string(report.fullDome ? "\"full\"" : "\"half\"") + ",\n";
    json += "  \"seed\": " + std::to_string(report.seed) + ",\n";
    json += "  \"seedFromClock\": " + std::string(report.seedFromClock ? "true" : "false") + ",\n";
    if (report.solutionFile) {
        json += "  \"solution\": {\"path\": " + JsonString(report.solutionFile->string()) +
                ", \"samples\": " + std::to_string(report.importedSamples) + "},\n";
    } else {
        json += "  \"solution\": null,\n";
    }
    json += "  \"steps\": [";
    for (std::size_t i = 0; i < report.steps.size(); ++i) {
        const StepReport& step = report.steps[i];
        json += i == 0 ? "\n" : ",\n";
        json += "    {\"step\": " + JsonString(step.step) + ", \"value\": " + JsonText(step.value) +
                ", \"ok\": " + (step.outcome.ok ? "true" : "false") +
                ", \"status\": " + JsonString(step.outcome.status) +
                ", \"notice\": " + JsonText(step.outcome.notice) +
                ", \"samples\": " + std::to_string(step.samples) + "}";
    }
    json += report.steps.empty() ? "],\n" : "\n  ],\n";
    json += "  \"samples\": " + std::to_string(report.samples) + ",\n";
    json += "  \"output\": " + JsonPath(report.output) + ",\n";
    json += "  \"exportedImage\": " + JsonPath(report.exportedImage) + ",\n";
    json += "  \"settingsWritten\": " + JsonPath(report.settingsWritten) + ",\n";
    json +=
        "  \"meter\": " + (report.meter ? MeterJson(*report.meter) : std::string("null")) + ",\n";
    json += "  \"notes\": [";
    for (std::size_t i = 0; i < report.notes.size(); ++i) {
        json += (i == 0 ? "" : ", ") + JsonString(report.notes[i]);
    }
    json += "]\n}\n";
    return json;
}

}  // namespace hv::cli
