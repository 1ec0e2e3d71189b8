// The Qt side of the prompt interface: filters and start paths of the file dialogs.

#include <QtTest>

#include "files/image_files.h"
#include "window/widgets/qt_prompter.h"

// Data-driven slots: each `_data` function fills a table of rows, and Qt Test runs the matching
// slot once per row, fetching that row's columns.
class QtPrompterTest : public QObject {
    Q_OBJECT
  private slots:
    void ToQtFilter_data();
    void ToQtFilter();
    void StartPath_data();
    void StartPath();
};

// A filter is a run of description|pattern pairs. Each pair becomes "description (patterns)", with
// ";" between patterns turned into a space and pairs joined by ";;". The closing bar is optional,
// and an empty filter maps to an empty string. The last row checks the six-entry image export
// filter as a whole.
void QtPrompterTest::ToQtFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one entry") << "Bitmap|*.bmp|"
                               << "Bitmap (*.bmp)";
    QTest::newRow("several patterns") << "JPEG|*.jpg;*.jpeg|"
                                      << "JPEG (*.jpg *.jpeg)";
    QTest::newRow("no trailing bar") << "A|*.a|B|*.b"
                                     << "A (*.a);;B (*.b)";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("export filter")
        << QString::fromUtf8(hv::kImageExportFilter)
        << "Bitmap (*.bmp);;JPEG (*.jpg);;Truevision targa (*.tga);;Network graphics (*.png);;"
           "Tagged image file (*.tif);;ZSoft paintbrush (*.pcx)";
}

void QtPrompterTest::ToQtFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    // The row's QString goes in as a std::string, and the QString result is compared as is.
    QCOMPARE(hv::QtPrompter::ToQtFilter(filter.toStdString()), expected);
}

// Folder and name are joined with "/" when both are set. Either one alone comes back unchanged,
// and neither gives an empty path.
void QtPrompterTest::StartPath_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("folder and name") << "/tmp/out"
                                     << "HV_Environment"
                                     << "/tmp/out/HV_Environment";
    QTest::newRow("folder only") << "/tmp/out"
                                 << ""
                                 << "/tmp/out";
    QTest::newRow("name only") << ""
                               << "HVSolution"
                               << "HVSolution";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void QtPrompterTest::StartPath() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Only the folder and the file name are set on the request; every other field keeps its
    // default.
    hv::FileDialogRequest request;
    request.initialFolder = folder.toStdString();
    request.fileName = name.toStdString();
    QCOMPARE(hv::QtPrompter::StartPath(request), expected);
}

QTEST_APPLESS_MAIN(QtPrompterTest)
#include "qt_prompter_test.moc"
