#pragma once

#include <map>
#include <string>
#include <vector>

namespace hv::testing {

/// One attribute of a prim: its declared type ("float", "color3f", "quatf", "token[]", ...),
/// whether it was declared custom or uniform, and its value's text.
struct UsdaAttribute {
    std::string type;
    std::string value;
    bool custom = false;
    bool uniform = false;
};

struct UsdaPrim {
    std::string typeName;  ///< "Xform", "DistantLight"
    std::string name;
    std::map<std::string, UsdaAttribute> attributes;
    std::vector<UsdaPrim> children;
};

struct UsdaLayer {
    std::map<std::string, std::string> metadata;  ///< layer metadata: name -> value text
    std::vector<UsdaPrim> prims;
    std::string error;  ///< empty when the text keeps to the subset; else the line and problem
};

/// Parses the subset of the USD text format that light rigs are written in: the "#usda 1.0"
/// header, a layer metadata block of `name = value` lines, nested `def TYPE "NAME"` prims in
/// braces, and one attribute a line, `[custom] [uniform] TYPE NAME = VALUE`, where VALUE suits
/// TYPE (bool, int, float: a number; color3f, double3: 3 numbers and quatf: 4 numbers in
/// parentheses; asset: a path between @ signs;
/// token[]: a bracketed list of quoted strings). Names are identifiers with namespaces
/// ("inputs:intensity"). Anything else is an error.
UsdaLayer ParseUsdaSubset(const std::string& text);

}  // namespace hv::testing
