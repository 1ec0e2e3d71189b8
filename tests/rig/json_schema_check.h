#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hv::testing {

/// Checks `document` against `schema`, for the JSON Schema keywords the light rig's schema uses:
/// type, const, enum, required, properties, additionalProperties (false), items, minItems,
/// maxItems, minimum, maximum and local "$ref": "#/$defs/NAME". Returns one line per violation,
/// each naming the JSON pointer of the value; empty when the document conforms. A keyword the
/// checker does not know is reported too, so the schema cannot quietly outgrow it.
std::vector<std::string> SchemaViolations(const nlohmann::json& schema,
                                          const nlohmann::json& document);

}  // namespace hv::testing
