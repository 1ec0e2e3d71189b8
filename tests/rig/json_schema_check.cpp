/*
 * Checks a JSON document against a schema that uses a small subset of JSON Schema keywords,
 * collecting every violation as text instead of stopping at the first. SchemaViolations builds a
 * SchemaChecker that holds the root schema for resolving $ref, then calls Check on the document
 * with an empty path. Check hands objects and arrays to CheckObject and CheckArray, which call
 * Check again on members and items and extend the path with each member name or index. Fail
 * appends "path message", using "/" for the root.
 */
#include "json_schema_check.h"

#include <set>

namespace hv::testing {
namespace {

using nlohmann::json;

class SchemaChecker {
  public:
    explicit SchemaChecker(const json& root) : root_(root) {}

    void Check(const json& schema, const json& value, const std::string& where) {
        // Checked at every schema node that is visited, so a keyword the checker cannot handle
        // makes the check fail rather than being ignored; $defs entries are visited only through a
        // $ref.
        static const std::set<std::string> known = {
            "$schema", "title",    "description", "$defs",      "type",
            "const",   "enum",     "required",    "properties", "additionalProperties",
            "items",   "minItems", "maxItems",    "minimum",    "maximum",
            "$ref"};
        for (const auto& [keyword, _] : schema.items())
            if (!known.contains(keyword))
                Fail(where, "unknown schema keyword " + keyword);

        if (schema.contains("$ref")) {
            const std::string ref = schema["$ref"];
            const std::string prefix = "#/$defs/";
            if (ref.rfind(prefix, 0) != 0)
                return Fail(where, "unsupported $ref " + ref);
            // After following the reference, the remaining keywords of the same node are checked
            // as well.
            Check(root_["$defs"][ref.substr(prefix.size())], value, where);
        }
        // A type mismatch returns at once, so no const, enum, range or member complaints pile up
        // on a value of the wrong kind.
        if (schema.contains("type") && !HasType(value, schema["type"]))
            return Fail(where, "is not of type " + schema["type"].get<std::string>());
        if (schema.contains("const") && value != schema["const"])
            Fail(where, "is not " + schema["const"].dump());
        if (schema.contains("enum")) {
            bool found = false;
            for (const json& option : schema["enum"])
                found = found || option == value;
            if (!found)
                Fail(where, "is none of " + schema["enum"].dump());
        }
        // Bounds are inclusive and compared as doubles, so 5 against a maximum of 5.0 passes.
        if (value.is_number()) {
            if (schema.contains("minimum") && value.get<double>() < schema["minimum"].get<double>())
                Fail(where, "is below the minimum");
            if (schema.contains("maximum") && value.get<double>() > schema["maximum"].get<double>())
                Fail(where, "is above the maximum");
        }
        if (value.is_object())
            CheckObject(schema, value, where);
        if (value.is_array())
            CheckArray(schema, value, where);
    }

    std::vector<std::string> violations;

  private:
    // "integer" needs a number stored as an integer, so 3.0 parsed from text fails it while
    // "number" accepts it; an unknown type name matches nothing and is reported as a type
    // violation.
    static bool HasType(const json& value, const std::string& type) {
        if (type == "object")
            return value.is_object();
        if (type == "array")
            return value.is_array();
        if (type == "string")
            return value.is_string();
        if (type == "integer")
            return value.is_number_integer();
        if (type == "number")
            return value.is_number();
        if (type == "boolean")
            return value.is_boolean();
        return false;
    }

    void CheckObject(const json& schema, const json& value, const std::string& where) {
        if (schema.contains("required"))
            for (const json& name : schema["required"])
                if (!value.contains(name.get<std::string>()))
                    Fail(where, "has no " + name.get<std::string>());
        // With no "properties", every member counts as extra, and is rejected only where
        // additionalProperties is false.
        const json properties = schema.value("properties", json::object());
        for (const auto& [name, member] : value.items()) {
            if (properties.contains(name))
                Check(properties[name], member, where + "/" + name);
            else if (schema.contains("additionalProperties") && !schema["additionalProperties"])
                Fail(where, "has the unexpected member " + name);
        }
    }

    void CheckArray(const json& schema, const json& value, const std::string& where) {
        if (schema.contains("minItems") && value.size() < schema["minItems"].get<std::size_t>())
            Fail(where, "has too few items");
        if (schema.contains("maxItems") && value.size() > schema["maxItems"].get<std::size_t>())
            Fail(where, "has too many items");
        // One item schema applies to every element, and the path gains the element's index, such
        // as "/lights/2".
        if (schema.contains("items"))
            for (std::size_t i = 0; i < value.size(); ++i)
                Check(schema["items"], value[i], where + "/" + std::to_string(i));
    }

    void Fail(const std::string& where, const std::string& what) {
        violations.push_back((where.empty() ? "/" : where) + " " + what);
    }

    // Only a reference is held, so the root schema must outlive the checker; SchemaViolations
    // keeps both within one call.
    const json& root_;
};

}  // namespace

std::vector<std::string> SchemaViolations(const json& schema, const json& document) {
    SchemaChecker checker(schema);
    // The schema is both the root for $ref and the first node checked.
    checker.Check(schema, document, "");
    return checker.violations;
}

}  // namespace hv::testing
