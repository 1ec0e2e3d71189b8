/*
 * Checks the table that ties each setting's name to its file key, value type, AppSettings member
 * and resettable flag, and the operations built on it. SetFieldByName parses text into the named
 * member with type and range checks, and FormatFieldValue writes the stored value back as file
 * text. ResetField restores a default. Most checks use DifferingFields, which lists the names of
 * fields that differ between two settings. A set or reset is judged by which fields differ from
 * AppSettings{}.
 */
#include "settings/settings_fields.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "settings_test_support.h"

namespace hv {
namespace {
using testing::DifferingFields;

TEST(SettingsFieldsTest, TableDescribesEveryFieldOnceInFileOrder) {
    const auto fields = SettingsFields();
    // 61 is the sum of the per-tag counts checked below: 5 + 5 + 15 + 20 + 10 + 6.
    ASSERT_EQ(fields.size(), 61u);
    std::set<std::string_view> names;
    std::set<std::string_view> keys;
    std::map<std::string_view, int> perTag;
    std::vector<FieldMember> members;
    for (const SettingsField& field : fields) {
        EXPECT_TRUE(names.insert(field.name).second) << field.name;
        EXPECT_TRUE(keys.insert(field.key).second) << field.key;
        // Members are compared pairwise with == rather than kept in a set, so FieldMember needs
        // only equality. Two fields sharing a member would make one silently overwrite the other.
        for (const FieldMember& seen : members) {
            EXPECT_FALSE(seen == field.member) << field.name << " shares a member";
        }
        members.push_back(field.member);
        // 18 is the width of the key column in the settings file; a longer key would be cut by the
        // padding.
        EXPECT_LE(field.key.size(), 18u) << field.key;
        ++perTag[TypeTag(field.type())];
        // Only version and baseFolder may be left out of a reset; every other field must be
        // resettable.
        EXPECT_EQ(field.resettable, field.name != "version" && field.name != "baseFolder");
    }
    EXPECT_EQ(perTag,
              (std::map<std::string_view, int>{
                  {"str", 5}, {"lng", 5}, {"int", 15}, {"byt", 20}, {"bln", 10}, {"dbl", 6}}));
    // Types come in groups, in this order.
    for (std::size_t i = 1; i < fields.size(); ++i) {
        // Each field's type must not be lower than the previous one's, so fields of one type form
        // one contiguous group.
        EXPECT_LE(fields[i - 1].type(), fields[i].type()) << fields[i].name;
    }
    EXPECT_EQ(SettingsFieldNames().front(), "version");
    EXPECT_EQ(SettingsFieldNames().back(), "saturationFactor");
    ASSERT_NE(FindSettingsField("solutionCount"), nullptr);
    EXPECT_EQ(FindSettingsField("solutionCount")->key, "Solution count");
    // Lookup is case-sensitive, so a changed capital finds nothing.
    EXPECT_EQ(FindSettingsField("SolutionCount"), nullptr);
}

TEST(SettingsFieldsTest, EachNameReachesItsOwnMember) {
    // Setting a field by name changes that member and no other.
    const struct {
        const char* name;
        const char* value;
        void (*check)(const AppSettings&);
    } cases[] = {
        {"solutionCount", "321", [](const AppSettings& s) { EXPECT_EQ(s.solutionCount, 321); }},
        {"scToolbarHeight", "52", [](const AppSettings& s) { EXPECT_EQ(s.scToolbarHeight, 52); }},
        {"pinchStrength", "9", [](const AppSettings& s) { EXPECT_EQ(s.pinchStrength, 9); }},
        {"updateAnalysis", "True", [](const AppSettings& s) { EXPECT_TRUE(s.updateAnalysis); }},
        {"saturationFactor", "2.25",
         [](const AppSettings& s) { EXPECT_EQ(s.saturationFactor, 2.25); }},
        {"saveFolder", "/srv/domes",
         [](const AppSettings& s) { EXPECT_EQ(s.saveFolder, "/srv/domes"); }},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        ASSERT_TRUE(SetFieldByName(settings, c.name, c.value).ok()) << c.name;
        c.check(settings);
        // Exactly one differing field shows that the name reached its own member and touched no
        // other.
        EXPECT_EQ(DifferingFields(settings, AppSettings{}).size(), 1u) << c.name;
    }
}

// The table covers each value type and its edge cases. Whole numbers must fit their type's range
// and carry no fraction, and booleans take true or false in any case, or 0 or 1, and are written
// back as True or False. Decimals take only a point and refuse nan and inf. Text may not hold a
// line break or NUL. Some fields accept only a fixed set of values, and names the program sets, or
// names that don't exist, are refused.
TEST(SettingsFieldsTest, SetFieldByNameChecksTypeAndRange) {
    const struct {
        const char* name;
        std::string value;
        bool ok;
        const char* expected;  // the stored value as written to the file, or part of the message
    } cases[] = {
        {"gridSize", "255", true, "255"},
        {"gridSize", "0", true, "0"},
        {"gridSize", " 40 ", true, "40"},
        {"gridSize", "256", false, "outside the range 0 to 255"},
        {"gridSize", "-1", false, "outside the range 0 to 255"},
        {"gridSize", "12.5", false, "not a whole number"},
        {"gridSize", "", false, "missing"},
        {"scribbleDarkness", "-32768", true, "-32768"},
        {"scribbleDarkness", "32767", true, "32767"},
        {"scribbleDarkness", "32768", false, "outside the range -32768 to 32767"},
        {"solutionCount", "2147483647", true, "2147483647"},
        {"solutionCount", "2147483648", false, "outside the range"},
        {"solutionCount", "abc", false, "\"abc\" is not a whole number"},
        {"completeSphere", "false", true, "False"},
        {"completeSphere", "False", true, "False"},
        {"geometricSplatter", "0", true, "False"},
        {"useLastValue", "true", true, "True"},
        {"useLastValue", "TRUE", true, "True"},
        {"useLastValue", "1", true, "True"},
        {"useLastValue", "yes", false, "not True or False"},
        {"meshWeighting", "0.05", true, "0.05"},
        {"meshWeighting", "-1e-3", true, "-0.001"},
        {"meshWeighting", "0,05", false, "not a number"},
        {"meshWeighting", "nan", false, "not a number"},
        {"meshWeighting", "inf", false, "not a number"},
        {"importFolder", "/home/a b/", true, "/home/a b/"},
        {"importFolder", "", true, ""},
        {"importFolder", "a\nb", false, "line break"},
        {"importFolder", std::string("a\0b", 3), false, "line break or NUL"},
        {"meshSize", "25", true, "25"},
        {"meshSize", "30", false, "not one of 75, 50 or 25"},
        {"scribbleFilter", "3", true, "3"},
        {"scribbleFilter", "4", false, "not one of 0, 1, 2 or 3"},
        {"autoloadOption", "0", true, "0"},
        {"autoloadOption", "5", false, "not one of"},
        {"version", "2.2", false, "set by the program"},
        {"baseFolder", "/opt", false, "set by the program"},
        {"gridsize", "40", false, "no setting named \"gridsize\""},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        const Status status = SetFieldByName(settings, c.name, c.value);
        EXPECT_EQ(status.ok(), c.ok) << c.name << " = \"" << c.value << "\": " << status.message();
        if (c.ok) {
            // A success must read back, formatted with a point, as the text given in the table.
            EXPECT_EQ(FormatFieldValue(settings, *FindSettingsField(c.name), '.'), c.expected)
                << c.name;
        } else {
            EXPECT_NE(status.message().find(c.expected), std::string::npos)
                << c.name << ": " << status.message();
            // A refusal must leave every field at its default.
            EXPECT_EQ(DifferingFields(settings, AppSettings{}), std::vector<std::string>{})
                << "a refused value changes nothing";
        }
    }
}

TEST(SettingsFieldsTest, ResetFieldRestoresTheDefault) {
    // Every field is reset one by one in table order, which must undo all custom values.
    AppSettings settings = testing::CustomSettings();
    for (const SettingsField& field : SettingsFields()) {
        ResetField(settings, field);
    }
    EXPECT_EQ(DifferingFields(settings, AppSettings{}), std::vector<std::string>{});
}

}  // namespace
}  // namespace hv
