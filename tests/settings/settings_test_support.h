#pragma once

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "settings/app_settings.h"
#include "settings/settings_fields.h"

namespace hv::testing {

/// Names of the fields whose values differ, with both values, so a failure says which ones.
inline std::vector<std::string> DifferingFields(const AppSettings& a, const AppSettings& b) {
    std::vector<std::string> differing;
    for (const SettingsField& field : SettingsFields()) {
        const bool same =
            std::visit([&](auto member) { return a.*member == b.*member; }, field.member);
        if (!same) {
            differing.push_back(std::string(field.name) + ": " + FormatFieldValue(a, field, '.') +
                                " vs " + FormatFieldValue(b, field, '.'));
        }
    }
    return differing;
}

/// Settings in which every field but version differs from its default, with values that test
/// the edges of each type: the limits of the integer types, reals that have no short binary
/// form, text with spaces at the end and non-ASCII letters.
inline AppSettings CustomSettings() {
    AppSettings settings;
    int n = 0;
    for (const SettingsField& field : SettingsFields()) {
        if (field.name == "version") {
            continue;
        }
        ++n;
        std::visit(
            [&](auto member) {
                auto& value = settings.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    value = "/home/zoë/light domes " + std::to_string(n) + " ";
                } else if constexpr (std::is_same_v<T, bool>) {
                    value = !value;
                } else if constexpr (std::is_same_v<T, double>) {
                    const double reals[] = {0.1 + 0.2, -2.5e-7, 1e300, 123456.789, 0.0, 2.0 / 3};
                    value = reals[n % 6];
                } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                    value = static_cast<T>(n % 2 == 0 ? 255 : n);
                } else {
                    value = n % 2 == 0 ? std::numeric_limits<T>::min()
                                       : static_cast<T>(std::numeric_limits<T>::max() - n);
                }
            },
            field.member);
    }
    return settings;
}

}  // namespace hv::testing
