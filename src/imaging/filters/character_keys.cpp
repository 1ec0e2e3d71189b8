/*
 * Turns the main window's character keys into image filters and matching status-line text.
 * ApplyCharacterKey calls one filter from the blur, tone or colour modules. CharacterKeyNotice
 * builds its message from the same key ranges and the same 10 and 5 steps, so the two functions
 * must change together. Both test the digit range '1' to ';' before switching on the other keys.
 */
#include "imaging/filters/character_keys.h"

#include "imaging/filters/blur_filters.h"
#include "imaging/filters/colour_filters.h"
#include "imaging/filters/tone_filters.h"

namespace hv {

bool ApplyCharacterKey(ImageBuffer& buffer, char key) {
    constexpr int kStep = 10;
    // '1' to ';' are the consecutive codes 49 to 59, so n runs from 1 to 11; for example '3' gives
    // n = 3 and strength 27, which BlurGaussian takes as a sigma of 2.7 px.
    if (key >= '1' && key <= ';') {
        const int n = key - '0';
        filters::BlurGaussian(buffer, n * n * n, "Blur");
        // The filter's own result is ignored, so on an empty buffer the key still counts as
        // handled.
        return true;
    }
    switch (key) {
        case '+':
            filters::Intensify(buffer, 5, "Intensify");
            return true;
        case '-':
            filters::Intensify(buffer, -5, "Detensify");
            return true;
        case 'B':
        case 'b':
            // Brightness travels in Contrast's second amount and contrast in its first, which is
            // why 'C' below fills the other slot.
            filters::Contrast(buffer, 0, key == 'B' ? kStep : -kStep, "Contrast");
            return true;
        case 'C':
        case 'c':
            filters::Contrast(buffer, key == 'C' ? kStep : -kStep, 0, "Contrast");
            return true;
        case 'R':
        case 'r':
            // AdjustPercent's first two amounts are red and green; the blue and fourth amounts
            // always stay 0.
            filters::AdjustPercent(buffer, key == 'R' ? kStep : -kStep, 0, 0, 0, "Red");
            return true;
        case 'G':
        case 'g':
            filters::AdjustPercent(buffer, 0, key == 'G' ? kStep : -kStep, 0, 0, "Green");
            return true;
        case 'H':
        case 'h':
            filters::AdjustHSLLiteral(buffer, key == 'H' ? kStep : -kStep, 0, 0, "Hue");
            return true;
        case 'S':
        case 's':
            filters::AdjustHSLLiteral(buffer, 0, key == 'S' ? kStep : -kStep, 0, "Saturation");
            return true;
        default:
            return false;
    }
}

std::string CharacterKeyNotice(char key) {
    if (key >= '1' && key <= ';') {
        const int n = key - '0';
        return "Gaussian blur " + std::to_string(n * n * n) + " applied";
    }
    // Only the letter cases read `raise`; '+', '-' and the digits have fixed texts.
    const bool raise = key >= 'A' && key <= 'Z';
    const std::string way = raise ? " raised by 10%" : " lowered by 10%";
    switch (key) {
        case '+':
            return "Intensity raised by 5%";
        case '-':
            return "Intensity lowered by 5%";
        case 'B':
        case 'b':
            return "Brightness" + way;
        case 'C':
        case 'c':
            return "Contrast" + way;
        case 'R':
        case 'r':
            return "Red" + way;
        case 'G':
        case 'g':
            return "Green" + way;
        // Hue and saturation move by 10 steps of their 240-step scale, not by a percentage.
        case 'H':
        case 'h':
            return raise ? "Hue raised by 10" : "Hue lowered by 10";
        case 'S':
        case 's':
            return raise ? "Saturation raised by 10" : "Saturation lowered by 10";
        default:
            return {};
    }
}

}  // namespace hv
