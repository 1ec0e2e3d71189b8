#pragma once

#include <string>
#include <string_view>

namespace hv {

// The arithmetic of the numeric settings dialog: each number has a range, a number of decimals,
// a slider 165 pixels wide and a text field. Kept free of the window system so that the rules
// (how a value is rounded and limited, how typed text is read, where the slider draws) can be
// checked on their own.

/// Width of a slider's bar range in pixels: x = 0 is the minimum, x = kSliderSpan the maximum.
inline constexpr int kSliderSpan = 165;

/// A dialog value as the dialog keeps it: rounded to `decimals` places (halves to even) first,
/// then limited to minimum ... maximum. Decimals are taken as 0 ... 15. A value that is not a
/// number becomes the minimum.
double LimitNumberSetting(double value, double minimum, double maximum, int decimals);

/// The number that `text` begins with, as the text fields read what was typed: leading blanks,
/// an optional sign, digits with at most one decimal separator ('.' or `decimalPoint`) and an
/// optional exponent; whatever follows is ignored ("12abc" is 12). Text without a leading number
/// counts as 0. Too large a number gives an infinity of its sign, which the limit then catches.
double LeadingNumber(std::string_view text, char decimalPoint);

/// The x where the slider bar of `value` ends: round(165 (value - minimum) / (maximum -
/// minimum)), halves to even, kept within 0 ... 165. An empty range draws no bar (0).
int SliderBarEnd(double value, double minimum, double maximum);

/// The value a slider position stands for: x is limited to 0 ... 165 first, and the value is
/// minimum + (maximum - minimum) x / 165 (not yet rounded to the decimals).
double SliderValueAt(int x, double minimum, double maximum);

/// Where the slider writes its value: left of the middle of the range the text stands right of
/// the bar (2 pixels after its end, in the bar's colour); from the middle on it stands inside the
/// bar's right end (2 pixels before it, in the background colour).
struct SliderTextPlacement {
    int x = 0;
    bool insideBar = false;

    friend bool operator==(const SliderTextPlacement&, const SliderTextPlacement&) = default;
};
SliderTextPlacement PlaceSliderText(double value, double minimum, double maximum, int barEnd,
                                    int textWidth);

/// The text a value is shown with, in its field and on its slider: rounded to two decimals and
/// written in the shortest form ("5", "1.35"), with `decimalPoint` as the separator.
std::string NumberSettingText(double value, char decimalPoint);

}  // namespace hv
