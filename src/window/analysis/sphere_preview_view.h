#pragma once

#include <QImage>
#include <QWidget>

namespace hv {

/// Shows the sphere preview picture (SpherePreview::Render: matte and glossy spheres lit by the
/// map and by the lights, the false-colour differences under them) with captions over its
/// columns and a key under the differences; "Computing..." while the map's side is made. The
/// picture is drawn at its own size, smaller when the widget is narrower.
class SpherePreviewView : public QWidget {
    Q_OBJECT
  public:
    explicit SpherePreviewView(QWidget* parent = nullptr);

    /// The picture to show; a null picture shows the placeholder text.
    void SetPicture(const QImage& picture);
    /// What shows without a picture ("Computing..." unless told otherwise).
    void SetPlaceholder(const QString& text);
    const QString& Placeholder() const { return placeholder_; }
    const QImage& Picture() const { return picture_; }

    QSize sizeHint() const override;
    /// Room for spheres of about 35 pixels at the docked window's width (the sections scroll
    /// in a shorter window).
    QSize minimumSizeHint() const override { return {200, 180}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
    QString placeholder_ = QStringLiteral("Computing...");
};

}  // namespace hv
