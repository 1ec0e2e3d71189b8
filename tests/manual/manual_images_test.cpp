// The manual's pictures: every `![caption](name.png)` is read from the picture folder, set at
// one scale (narrowed to the text width), centred, and a missing picture is reported by name.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <memory>
#include <vector>

#include "manual_images.h"
#include "temp_folder.h"

namespace {

using hv::manual::EmbedImages;
using hv::manual::kPointsPerPixel;

// Creates one QGuiApplication for the whole test run, choosing the offscreen platform when none is
// set so that no display is needed.
class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // A platform already chosen in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

  private:
    // argc_ and argv_ live in the object because QGuiApplication keeps referring to them while it
    // exists; name_ holds "manual_tests" plus its terminating zero in 13 chars.
    int argc_ = 1;
    char name_[13] = "manual_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// gtest takes ownership of the environment; the variable exists only so the registration runs
// during static initialisation.
[[maybe_unused]] ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The text width in points, passed as the limit to EmbedImages; pictures wider than this are
// narrowed to it.
constexpr double kBodyWidth = 479.0;

/// The pictures of a document, in order.
std::vector<QTextImageFormat> Pictures(const QTextDocument& document) {
    std::vector<QTextImageFormat> pictures;
    // Walks every fragment of every block, so several pictures inside one paragraph, as in the
    // "one.png and two.png" line, are all found.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                pictures.push_back(it.fragment().charFormat().toImageFormat());
            }
        }
    }
    return pictures;
}

struct SizeCase {
    const char* name;
    int width;
    int height;
    double expectedWidth;
    double expectedHeight;
};

class PictureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, IsSetAtTheManualsScaleWithinTheTextWidth) {
    const SizeCase& c = GetParam();
    hv::testing::TempFolder folder;
    // A solid picture of the case's pixel size, saved as shot.png so EmbedImages can load it by
    // the name used in the Markdown.
    QImage picture(c.width, c.height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "shot.png").string())));

    QTextDocument document;
    document.setMarkdown(QStringLiteral("Text before.\n\n![A window](shot.png)\n\nText after.\n"));
    const QStringList missing =
        EmbedImages(document, QString::fromStdString(folder.path().string()), kBodyWidth);

    EXPECT_TRUE(missing.isEmpty()) << missing.join(u',').toStdString();
    const std::vector<QTextImageFormat> pictures = Pictures(document);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NEAR(pictures[0].width(), c.expectedWidth, 1e-9);
    EXPECT_NEAR(pictures[0].height(), c.expectedHeight, 1e-9);
    // The document resource keeps the picture's own pixel size; only the format's width and height
    // are scaled.
    const QImage resource =
        document.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot.png")))
            .value<QImage>();
    EXPECT_EQ(resource.size(), picture.size()) << "kept at full resolution";
    // The picture sits in the second block, after "Text before.".
    const QTextBlock pictureBlock = document.begin().next();
    EXPECT_EQ(pictureBlock.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PictureSize,
    ::testing::Values(SizeCase{"Toolbar", 600, 52, 600 * kPointsPerPixel, 52 * kPointsPerPixel},
                      SizeCase{"Dialog", 258, 208, 258 * kPointsPerPixel, 208 * kPointsPerPixel},
                      SizeCase{"WiderThanTheText", 1000, 500, kBodyWidth, kBodyWidth / 2.0},
                      SizeCase{"OnePixel", 1, 1, kPointsPerPixel, kPointsPerPixel}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(ManualPictures, MissingPicturesAreNamedAndTheOthersStillPlaced) {
    hv::testing::TempFolder folder;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "here.png").string())));
    QTextDocument document;
    document.setMarkdown(
        QStringLiteral("![a](gone.png)\n\n![b](here.png)\n\n![c](also-gone.png)\n"));

    const QStringList missing =
        EmbedImages(document, QString::fromStdString(folder.path().string()), kBodyWidth);

    // Missing names come back in document order.
    EXPECT_EQ(missing, (QStringList{QStringLiteral("gone.png"), QStringLiteral("also-gone.png")}));
    const std::vector<QTextImageFormat> pictures = Pictures(document);
    // Missing pictures stay in the document, so all three remain, and here.png is sized at 40
    // pixels times kPointsPerPixel.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_NEAR(pictures[1].width(), 40 * kPointsPerPixel, 1e-9);
}

TEST(ManualPictures, WithoutAFolderEveryPictureIsMissing) {
    QTextDocument document;
    document.setMarkdown(QStringLiteral("![a](one.png) and ![b](two.png)\n"));
    // An empty folder string makes every picture missing, listed in document order.
    EXPECT_EQ(EmbedImages(document, QString(), kBodyWidth),
              (QStringList{QStringLiteral("one.png"), QStringLiteral("two.png")}));
}

TEST(ManualPictures, ADocumentWithoutPicturesIsLeftAlone) {
    QTextDocument document;
    document.setMarkdown(QStringLiteral("# Title\n\nJust text.\n"));
    const QString before = document.toHtml();
    EXPECT_TRUE(EmbedImages(document, QString(), kBodyWidth).isEmpty());
    // Comparing the HTML before and after shows EmbedImages changed nothing when there was nothing
    // to embed.
    EXPECT_EQ(document.toHtml(), before);
}

}  // namespace
