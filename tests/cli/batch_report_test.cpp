/*
 * Tests the text output of a batch run's report. JsonString is checked on its own for quoting,
 * escaping and the replacement of bytes that are not valid UTF-8. FormatJson is checked by parsing
 * its output with Qt's QJsonDocument and with nlohmann's ordered_json, so the text must be valid
 * JSON on one line with its keys in a fixed order. StepLine gives the one-line readable summary of
 * a single step.
 */
#include "cli/batch_report.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hv::cli {
namespace {

// A raw byte string, and the exact JSON literal, surrounding quotes included, that JsonString must
// return for it.
struct Escape {
    std::string text;
    std::string json;
};

class JsonStringTest : public ::testing::TestWithParam<Escape> {};

TEST_P(JsonStringTest, Escapes) {
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    ::testing::Values(Escape{"", "\"\""}, Escape{"plain", "\"plain\""},
                      Escape{"a\"b\\c", "\"a\\\"b\\\\c\""}, Escape{"1\r\n2\t", "\"1\\r\\n2\\t\""},
                      Escape{std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
                      Escape{std::string("nul\0end", 7), "\"nul\\u0000end\""},
                      // valid UTF-8 stays as it is
                      Escape{"H\xC3\xA9lo \xE2\x82\xAC \xF0\x9F\x8C\x85",
                             "\"H\xC3\xA9lo \xE2\x82\xAC \xF0\x9F\x8C\x85\""},
                      // stray, truncated, overlong and surrogate bytes become U+FFFD
                      Escape{"a\xFFz", "\"a\\ufffdz\""}, Escape{"\xC3", "\"\\ufffd\""},
                      Escape{"\xE2\x82", "\"\\ufffd\\ufffd\""},
                      Escape{"\xC0\xAF", "\"\\ufffd\\ufffd\""},
                      Escape{"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
                      Escape{"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""}));

// Every text field gets quotes, CR/LF, a tab or an invalid byte, and the output must still parse.
// The seed 4294967295 is the largest 32-bit unsigned value; it is read back as a double because
// QJsonValue holds numbers as doubles. fullDome false is written as "half". An empty step value or
// notice comes out as null, not as an empty string.
TEST(FormatJson, AReportWithAwkwardTextsIsValidJson) {
    BatchReport report;
    report.exitCode = kExitFailure;
    report.error = "step 2 (\"x\") failed:\r\n\xFF";
    report.image = "dir/sk\xFFy \"1\".jpg";
    report.width = 600;
    report.height = 150;
    report.fullDome = false;
    report.seed = 4294967295u;
    report.solutionFile = "start.5am";
    report.importedSamples = 3;
    report.steps.push_back({"grid", "", {true, "Grid-fill sampling completed", ""}, 60});
    report.steps.push_back({"blur:60", "60", {false, "bad\tstatus", "why"}, 60});
    report.notes = {"one", "two \"quoted\""};
    report.samples = 60;
    report.output = "out.5am";

    // The formatted text is printed when parsing fails, so the broken JSON is visible in the test
    // log.
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(FormatJson(report)), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << FormatJson(report);
    const QJsonObject json = document.object();
    EXPECT_FALSE(json["ok"].toBool());
    EXPECT_EQ(json["exitCode"].toInt(), 1);
    EXPECT_EQ(json["dome"].toString(), "half");
    EXPECT_EQ(json["seed"].toDouble(), 4294967295.0);
    EXPECT_EQ(json["solution"].toObject()["samples"].toInt(), 3);
    EXPECT_EQ(json["steps"].toArray().size(), 2);
    EXPECT_TRUE(json["steps"].toArray()[0].toObject()["value"].isNull());
    EXPECT_TRUE(json["steps"].toArray()[0].toObject()["notice"].isNull());
    EXPECT_EQ(json["steps"].toArray()[1].toObject()["notice"].toString(), "why");
    EXPECT_TRUE(json["exportedImage"].isNull());
    EXPECT_EQ(json["notes"].toArray()[1].toString(), "two \"quoted\"");
}

// A default report counts as ok, writes an empty steps array, and writes solution as null because
// no solution file was read. With solutionFile set, as above, solution becomes an object holding
// the imported sample count.
TEST(FormatJson, NoStepsNoSolution) {
    BatchReport report;
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(FormatJson(report)), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << FormatJson(report);
    EXPECT_TRUE(document.object()["ok"].toBool());
    EXPECT_TRUE(document.object()["steps"].toArray().isEmpty());
    EXPECT_TRUE(document.object()["solution"].isNull());
}

// The summary as a JSON reader sees it: one line, every documented key in the documented order,
// texts that are not UTF-8 made valid, non-finite figures as null.
TEST(FormatJson, HoldsTheDocumentedFieldsOnOneLine) {
    BatchReport report;
    report.image = "maps/sk\xFFy.exr";
    report.width = 600;
    report.height = 300;
    report.seed = 7;
    report.steps.push_back(
        {"varmin:8", "8", {true, "Variance-minimisation sampling completed", ""}, 8});
    report.steps.push_back(
        {"fit-energies", "", {true, "Light energies fitted", "diffuse error"}, 8});
    report.samples = 8;
    report.output = "out.5am";
    report.rigs = {"a.json", "a.usda"};
    report.preview = "p.png";
    MeterReport meter;
    meter.lights = 8;
    meter.cells = "fitted";
    meter.normals = 4000;
    meter.figures.diffuseError = 0.0125;
    meter.figures.glossyScale = std::numeric_limits<double>::quiet_NaN();
    report.meter = meter;

    const std::string text = FormatJson(report);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // The first newline must be the last character, which proves the trailing newline is the only
    // line break.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
    // ordered_json keeps keys in the order they were read, so the list below checks the written
    // order rather than a sorted one.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "program", "version",  "ok",     "exitCode",      "error",
                        "image",   "dome",     "seed",   "seedFromClock", "solution",
                        "steps",   "samples",  "output", "exportedImage", "settingsWritten",
                        "meter",   "residual", "rigs",   "preview",       "notes"}));
    EXPECT_EQ(json["program"], "hv2-batch");
    EXPECT_EQ(json["version"], "2.1");
    EXPECT_EQ(json["ok"], true);
    EXPECT_TRUE(json["error"].is_null());
    EXPECT_EQ(json["image"]["path"], "maps/sk\xEF\xBF\xBDy.exr");
    EXPECT_EQ(json["image"]["width"], 600);
    EXPECT_EQ(json["dome"], "full");
    EXPECT_EQ(json["seed"], 7);
    EXPECT_TRUE(json["solution"].is_null());
    ASSERT_EQ(json["steps"].size(), 2u);
    for (const char* key : {"step", "value", "ok", "status", "notice", "samples"}) {
        EXPECT_TRUE(json["steps"][0].contains(key)) << key;
    }
    EXPECT_EQ(json["steps"][0]["value"], "8");
    EXPECT_TRUE(json["steps"][0]["notice"].is_null());
    EXPECT_TRUE(json["steps"][1]["value"].is_null());
    EXPECT_EQ(json["output"], "out.5am");
    EXPECT_TRUE(json["exportedImage"].is_null());
    EXPECT_EQ(json["rigs"], (nlohmann::ordered_json{"a.json", "a.usda"}));
    EXPECT_EQ(json["preview"], "p.png");
    EXPECT_EQ(json["meter"]["energy"], "fitted");
    EXPECT_EQ(json["meter"]["lights"], 8);
    EXPECT_DOUBLE_EQ(json["meter"]["diffuseError"].get<double>(), 0.0125);
    EXPECT_TRUE(json["meter"]["glossyScale"].is_null());
    EXPECT_TRUE(json["meter"]["meanDirectionErrorDegrees"].is_null());
    EXPECT_TRUE(json["notes"].is_array());
}

// The count reads "sample" for 1 and "samples" otherwise. A non-empty notice follows " - ", and a
// failed outcome ends with " [failed]". An empty notice adds no dash.
TEST(ReportLines, StepLineCarriesStatusCountNoticeAndFailure) {
    EXPECT_EQ(StepLine(1, {"grid", "", {true, "Grid-fill sampling completed", ""}, 105}),
              "Step 1 grid: Grid-fill sampling completed (105 samples)");
    EXPECT_EQ(
        StepLine(3, {"top-down",
                     "",
                     {false, "An error occured during top-down reduction", "no sample passes"},
                     1}),
        "Step 3 top-down: An error occured during top-down reduction (1 sample) - no "
        "sample passes [failed]");
}

}  // namespace
}  // namespace hv::cli
