/*
 * Saves a lighting data file whose sample colours come from a caller-supplied list instead of the
 * image under each sample. Every refusal is checked before anything is written: an empty solution,
 * a colour count that differs from the sample count, the file's sample limit, then each sample's
 * position. Only when all records are built is the text written in one atomic call, so a refusal
 * leaves any existing file as it was.
 */
#include "cli/energy_colour_output.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/atomic_write.h"

namespace hv::cli {

LightingResult WriteEnergyColouredLightingFile(const std::filesystem::path& file,
                                               const Solution& solution, const ImageBuffer& image,
                                               std::span<const EnergyColour> colours,
                                               std::string_view version,
                                               const TimestampSource& clock) {
    if (solution.empty()) {
        return LightingResult::Failed("There is no lighting solution to save.");
    }
    // Colours pair with samples by index; with fewer colours than samples the loop would read past
    // the end of the span.
    if (colours.size() != solution.size()) {
        return LightingResult::Failed(
            "The sample colours do not match the solution; nothing "
            "was saved.");
    }
    if (solution.size() > kMaxLightingFileSamples) {
        return LightingResult::Failed(
            "A lighting data file holds at most " + std::to_string(kMaxLightingFileSamples) +
            " samples; this solution has " + std::to_string(solution.size()) +
            ". Reduce the solution and save again.");
    }
    std::vector<LightingRecord> records;
    records.reserve(solution.size());
    for (std::size_t i = 0; i < solution.size(); ++i) {
        if (!std::isfinite(solution[i].x) || !std::isfinite(solution[i].y)) {
            return LightingResult::Failed("Sample " + std::to_string(i + 1) +
                                          " has no valid position; nothing was saved.");
        }
        // The record's other fields come from the sample and the image as usual; only red, green
        // and blue are replaced afterwards.
        LightingRecord record = RecordOfSample(solution[i], image);
        record.red = colours[i].red;
        record.green = colours[i].green;
        record.blue = colours[i].blue;
        records.push_back(record);
    }
    // An empty clock source falls back to the current time.
    const FileTimestamp stamp = clock ? clock() : CurrentTimestamp();
    const std::string failure =
        WriteFileAtomically(file, FormatLightingFile(records, version, stamp));
    if (!failure.empty()) {
        return LightingResult::Failed(failure);
    }
    return LightingResult{};
}

}  // namespace hv::cli
