// The document on its own, without a window: what its signals promise to the windows that
// follow it.

#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "files/program_folder.h"
#include "scripted_prompter.h"
#include "temp_folder.h"
#include "window/document/lighting_document.h"

namespace {

/// A document on a temporary program folder whose prompter fails the test on any question.
struct DocumentFixture {
    hv::testing::TempFolder data;
    hv::testing::ScriptedPrompter prompter;
    hv::LightingDocument document;

    DocumentFixture() : document(hv::ProgramFolder(data.path(), data.path()), Quiet(prompter)) {
        document.SolutionUndo().ClearUndoStore();
    }

    static hv::Prompter& Quiet(hv::testing::ScriptedPrompter& prompter) {
        prompter.SetUnexpectedHandler(
            [](const std::string& what) { QTest::qFail(what.c_str(), __FILE__, __LINE__); });
        return prompter;
    }
};

hv::Solution Samples(std::size_t count) {
    hv::Solution solution(count);
    for (std::size_t i = 0; i < count; ++i) {
        solution[i] = hv::Sample{double(i % 600), double(i % 300), true};
    }
    return solution;
}

}  // namespace

class LightingDocumentTest : public QObject {
    Q_OBJECT
  private slots:
    void SolutionChangedOnlyForAnAcceptedSolution();
    void FailedUndoWriteIsNoticedOnceUntilALevelIsStored();
};

void LightingDocumentTest::SolutionChangedOnlyForAnAcceptedSolution() {
    DocumentFixture fixture;
    hv::LightingDocument& document = fixture.document;
    QSignalSpy changed(&document, &hv::LightingDocument::SolutionChanged);

    QVERIFY(document.SetSolution(Samples(3)));
    QCOMPARE(changed.count(), 1);
    // Too many samples: refused, the solution stays and nobody is told of a change.
    QVERIFY(!document.SetSolution(Samples(hv::kMaxSolutionSamples + 1)));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(document.SolutionCount(), std::size_t(3));
    // No solution is a change too: the solution-info item follows it.
    QVERIFY(document.SetSolution({}));
    QCOMPARE(changed.count(), 2);
    QVERIFY(!document.HasSolution());
}

void LightingDocumentTest::FailedUndoWriteIsNoticedOnceUntilALevelIsStored() {
    DocumentFixture fixture;
    hv::LightingDocument& document = fixture.document;
    QSignalSpy notices(&document, &hv::LightingDocument::Notice);
    QVERIFY(document.SetSolution(Samples(2)));
    const std::filesystem::path undo = fixture.data / "SolutionUndo";

    // A folder where the level file belongs: every try fails, and is said once.
    std::filesystem::create_directory(undo / "00001.2pm");
    document.StoreSolutionUndoLevel();
    document.StoreSolutionUndoLevel();
    QCOMPARE(notices.count(), 1);
    QVERIFY2(notices.at(0).at(0).toString().startsWith("Solution undo level not stored: "),
             qPrintable(notices.at(0).at(0).toString()));

    // A level stored again: the next failure is news again.
    std::filesystem::remove(undo / "00001.2pm");
    document.StoreSolutionUndoLevel();
    QCOMPARE(notices.count(), 1);
    QCOMPARE(document.CurrentUndoLevel(), 1L);
    std::filesystem::create_directory(undo / "00002.2pm");
    document.StoreSolutionUndoLevel();
    QCOMPARE(notices.count(), 2);
}

QTEST_MAIN(LightingDocumentTest)
#include "lighting_document_test.moc"
